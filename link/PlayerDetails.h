#pragma once

// Field names of the signed-in user's record; "ConnectionId" is also the stored preference key of the
// connection id, and "DISPLAY_NAME" the wire key of a player's shown name.
class PlayerDetails {
public:
    static constexpr const char* Name = "Plyer_name";
    static constexpr const char* RealName = "DISPLAY_NAME";
    static constexpr const char* Coin = "coin";
    static constexpr const char* Deposite = "deposite";
    static constexpr const char* Free_coin = "free_coin";
    static constexpr const char* ConnectionId = "ConnectionId";
    static constexpr const char* Email = "Email";
    static constexpr const char* Password = "Password";
    static constexpr const char* Mobile = "Mobile";
    static constexpr const char* RealMoney = "RealMoney";
    static constexpr const char* Image = "Image";
    static constexpr const char* isWinner = "isWinner";
    static constexpr const char* State = "State";
    static constexpr const char* DOB = "DOB";
    static constexpr const char* GENDER = "GENDER";
    static constexpr const char* ACCESS_TOKEN = "ACCESS_TOKEN";
    static constexpr const char* REFFERAL_CODE = "REFFERAL_CODE";
    static constexpr const char* FirstPayment = "FirstPayment";
};
