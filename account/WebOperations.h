#pragma once
#include <optional>
#include <string>

#include "account/WebForm.h"

// Every web API operation the app sends, one builder each, returning the form with its fields in
// sending order. Screens build their requests here and never spell a field name themselves.
// "userId" is always the signed-in user's ConnectionId.
class WebOperations {
public:
    static constexpr const char* TAG = "TAG";

    // Accounts.
    static WebForm LOGIN(const std::string& email, const std::string& password);
    static WebForm FORM_VALIDATION(const std::string& name, const std::string& email, const std::string& mobile);
    static WebForm SIGNUP(const std::string& name, const std::string& email, const std::string& password,
                          const std::string& mobile, const std::string& refralCode);
    // The user record refresh: "token" only when a push token is stored.
    static WebForm USER_INFO(const std::string& userId, const std::optional<std::string>& pushToken);
    // Start-up restore, table balance and result popup: only the id.
    static WebForm USER_INFO(const std::string& userId);
    static WebForm FORGET_PASSWORD(const std::string& email, const std::string& mobile);
    // The profile's change-password panel; the server checks the current password before the change.
    static WebForm CHANGE_PASSWORD(const std::string& userId, const std::string& password,
                                   const std::string& oldPassword);
    // The password reset panel, with the reset token of FORGET_PASSWORD.
    static WebForm CHANGE_PASSWORD_WITH_RESET(const std::string& password, const std::string& accessToken);
    static WebForm CHANGE_NICK_NAME(const std::string& userId, const std::string& nickName);
    // Ends the session of the token it is sent with.
    static WebForm LOGOUT();

    // One-time passwords. type is "Mobile" or "Email".
    static constexpr const char* OTP_GAME = "Zentoria Rummy";
    static WebForm OTP_FOR_USER(const std::string& type, const std::string& number, const std::string& userId);
    static WebForm OTP_FOR_NUMBER(const std::string& type, const std::string& number);
    static WebForm OTP_FOR_DIALOG(const std::string& type, const std::string& email);
    static WebForm VERIFY_OTP(const std::string& otp, const std::string& record);

    // Device and presence.
    static WebForm UPDATE_FCM(const std::string& fcm, const std::string& userToken);
    static WebForm UPDATE_USER_STATUS(const std::string& userId, const std::string& status);
    static WebForm LOCATION_ALERT(const std::string& lng, const std::string& lat);

    // Lobby, table and reports.
    static WebForm PRE_ROOMS();
    static WebForm TABLE_INFO(const std::string& table);
    static WebForm REPORT_GAME(const std::string& userId, const std::string& gameId, const std::string& message);
    // playerIds is the JSON array text of the reported players' ids.
    static WebForm REPORT_PLAYER(const std::string& userId, const std::string& gameId, const std::string& playerIds,
                                 const std::string& message);

    // Wallet.
    static WebForm TRANSACTION_HISTORY(const std::string& userId);
    static WebForm REDEEM(const std::string& userId, const std::string& name, const std::string& number,
                          const std::string& ifsc, const std::string& amount);
    static WebForm SAVE_BANK(const std::string& userId, const std::string& name, const std::string& number,
                             const std::string& ifsc);
    // The text fields of the multipart upload ("type" goes before "TAG"); the picture travels as the
    // file part UPLOAD_FILE_PART named UPLOAD_FILE_NAME of type UPLOAD_FILE_TYPE.
    static constexpr const char* UPLOAD_FILE_PART = "image";
    static constexpr const char* UPLOAD_FILE_NAME = "File.png";
    static constexpr const char* UPLOAD_FILE_TYPE = "image/png";
    static WebForm UPLOAD_FILE(const std::string& type, const std::string& userId);
    // Sent through APIManager, which appends the device fields.
    static WebForm PAN_CARD(const std::string& userId, const std::string& panNumber, const std::string& email,
                            const std::string& kycName);
    static WebForm AADHAR_CARD(const std::string& userId, const std::string& aadharNumber, const std::string& email);
    static WebForm ADD_BANK(const std::string& userId, const std::string& name, const std::string& number,
                            const std::string& bankName, const std::string& ifsc);
    static WebForm COUPON_CODE(const std::string& code, const std::string& userId);

    // Referrals and profile.
    static WebForm REFER_FRIEND_LIST(const std::string& userId);
    static WebForm UPDATE_PARENT_CODE(const std::string& userId, const std::string& parentId);
    static WebForm GET_COIN(const std::string& username);

    // The identity-verification service (WebAPIManager): page names and their forms, without "TAG".
    static constexpr const char* PAN_VERIFICATION_PAGE = "pan_verification.php";
    static constexpr const char* AADHAR_VERIFICATION_PAGE = "aadhar_verification.php";
    static constexpr const char* BANK_VERIFICATION_PAGE = "bank_verification.php";
    // The number is sent upper-cased.
    static WebForm PAN_VERIFICATION(const std::string& panNumber, const std::string& email);
    static WebForm AADHAR_VERIFICATION(const std::string& aadharNumber, const std::string& email);
    static WebForm BANK_VERIFICATION(const std::string& accountName, const std::string& accountNumber,
                                     const std::string& ifsc, const std::string& email);
};
