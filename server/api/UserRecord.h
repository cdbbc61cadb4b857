#pragma once
#include <cstdint>
#include <string>

namespace api {

// One account as stored. Money is kept in integer paise; the answers format it in rupees.
struct UserRecord {
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string mobile;
    std::string passwordHash;
    std::string state;
    std::int64_t coinPaise = 0;
    std::int64_t depositPaise = 0;
    std::int64_t bonusPaise = 0;
    std::string referralCode;
    std::int64_t parentId = 0;
    int firstPayment = 0;
    bool active = true;
    std::string fcmToken;
    int icardVerify = 0;
    int bankVerify = 0;
    int aadharVerification = 0;
    std::string panNumber;
    std::string aadharNumber;
    std::string kycName;
    std::string accountName;
    std::string accountNumber;
    std::string ifsc;
    std::string bankDocument = "0";
    std::string icardDocument = "0";
    bool mobileVerified = false;
    bool emailVerified = false;
    int prime = 0;
    std::string image;
    // The bank's name the verification gave for the account.
    std::string bankName;
    // The player's own referral code is active (paid for on the payment page).
    bool referable = false;
    // The player has told us who referred them (or that nobody did).
    bool parentRegister = false;
};

}  // namespace api
