#pragma once

// Every stored preference of the app, by key. An absent integer reads as 0 and an absent text as empty
// text. Clearing them all signs the player out (log-out, a refused start-up restore, the lobby's forced
// update and inactive-account gates). The session token is deliberately not here: it lives in
// SessionTokenStore, readable by the user only.
class PrefKeys {
public:
    // Identity.
    static constexpr const char* ConnectionId = "ConnectionId";  // text: user id; empty = signed out
    static constexpr const char* FCM_TOKEN = "FCM_TOKEN";        // text: push-notification token
    static constexpr const char* USER_TOKEN = "USER_TOKEN";      // text: user value of UPDATE_FCM

    // Identity documents, written by the user refresh and the KYC forms.
    static constexpr const char* PAN_ID = "PAN_ID";                  // int 0/1
    static constexpr const char* PAN_NUMBER = "PAN_NUMBER";          // text
    static constexpr const char* PAN_NAME = "PAN_NAME";              // text ("kyc_name")
    static constexpr const char* AADHAR_ID = "AADHAR_ID";            // int 0/1
    static constexpr const char* AADHAR_NUMBER = "AADHAR_NUMBER";    // text
    static constexpr const char* AADHAR_NAME = "AADHAR_NAME";        // text ("kyc_name")
    static constexpr const char* AADHAR_DOB = "AADHAR_DOB";          // text; nothing writes it
    static constexpr const char* BANK_ID = "BANK_ID";                // int 0/1
    static constexpr const char* BANK_USER_NAME = "BANK_USER_NAME";  // text: account holder
    static constexpr const char* BANK_NAME = "BANK_NAME";            // text: the account NUMBER, not the bank

    // Settings switches.
    static constexpr const char* SOUND = "SOUND";                // int 0/1
    static constexpr const char* VIBRATION = "VIBRATION";        // int 0/1
    static constexpr const char* NOTIFICATION = "NOTIFICATION";  // int 0/1

    // Table choice and table state.
    static constexpr const char* GameType = "GameType";                    // int: 1 rummy, 2 roulette, 3 teen patti
    static constexpr const char* GameMode = "GameMode";                    // int: 1 public, 2 private
    static constexpr const char* TableMode = "TableMode";                  // int: private table 1 create, 2 join
    static constexpr const char* TABLE_ID = "TABLE_ID";                    // text: table room id; empty = none
    static constexpr const char* ACTIVE_TABLE = "ACTIVE_TABLE";            // int 0/1
    static constexpr const char* SESSION_ID = "SESSION_ID";                // int: room-server session; 0 = none
    static constexpr const char* CONNECTION_STATUS = "CONNECTION_STATUS";  // int: 12 once the lobby starts
    static constexpr const char* POSTER = "POSTER";                        // int: 1 from start, login, sign-up

    // The profile coin panel's own copies.
    static constexpr const char* name = "name";                  // text
    static constexpr const char* real_name = "real_name";        // text
    static constexpr const char* email = "email";                // text
    static constexpr const char* coin = "coin";                  // text
    static constexpr const char* practic_coin = "practic_coin";  // text; nothing writes it
};
