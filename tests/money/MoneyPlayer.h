#pragma once
#include <cstdint>
#include <string>

// One account of the money test, as its client knows it.
struct MoneyPlayer {
    std::int64_t id = 0;
    std::string sessionToken;
    std::string pageToken;  // USER_INFO's "access_token": what the payment page believes
    std::string referralCode;
    std::int64_t parentId = 0;
    // Set up for withdrawals straight in the database: a verified bank account and a first deposit.
    bool withdraws = false;
    std::string accountName;
    std::string accountNumber;
    std::string ifsc;
};
