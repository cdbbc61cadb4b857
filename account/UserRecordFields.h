#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

class UserController;

// The player's identity and balances as both the start-up restore and the refresh read them from a
// user-info record, in one order: the first field that does not read stops both at the same place.
struct UserRecordFields {
    std::string id;
    std::string name;
    std::string email;
    std::string mobile;
    float coin = 0;
    float deposite = 0;
    std::int32_t bonus = 0;
    std::string referralCode;
    std::int32_t firstPayment = 0;
    std::string accessToken;

    // Throws FieldError at the first number that does not parse.
    static UserRecordFields read(const nlohmann::json& record);
    void applyTo(UserController& user) const;
};
