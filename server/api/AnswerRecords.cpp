/*
 * Turns user and room data into the flat JSON objects the app receives, with numbers, flags and
 * money all written as text. Each method starts from an empty object and adds a fixed set of keys,
 * reading only its arguments, so the methods can be called in any order. Amounts are held in
 * paise, and rupees() is the shared place where they become decimal text. The keys are what the
 * app looks up, so their spelling has to stay exactly as written.
 */
#include "server/api/AnswerRecords.h"

#include <cstdlib>

namespace api {
namespace {

std::string flag(bool value) { return value ? "1" : "0"; }

}  // namespace

// Uses integers throughout, so no amount is rounded: 0 gives "0.00", and -5 gives "-0.05". The
// sign is written separately because dividing -5 by 100 gives 0, which would lose it.
std::string AnswerRecords::rupees(std::int64_t paise) {
    const bool negative = paise < 0;
    // Through unsigned so the most negative value does not overflow on negation.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
    std::string text;
    if (negative) text.push_back('-');
    text.append(std::to_string(magnitude / 100));
    text.push_back('.');
    // The two digits are written one at a time to keep the leading zero: 1205 paise leaves 5 here,
    // giving '0' and '5', so the text is "12.05" and not "12.5".
    const auto fraction = magnitude % 100;
    text.push_back(static_cast<char>('0' + fraction / 10));
    text.push_back(static_cast<char>('0' + fraction % 10));
    return text;
}

// A short record made at sign-in; it leaves out the bank and identity details that fullUser()
// includes.
nlohmann::json AnswerRecords::signedIn(const UserRecord& user, const std::string& sessionToken) {
    nlohmann::json record = nlohmann::json::object();
    record.emplace("id", std::to_string(user.id));
    record.emplace("name", user.name);
    record.emplace("email", user.email);
    record.emplace("mobile", user.mobile);
    record.emplace("state", user.state);
    record.emplace("coin", rupees(user.coinPaise));
    record.emplace("parent_id", std::to_string(user.parentId));
    record.emplace("image", user.image);
    record.emplace("session_token", sessionToken);
    return record;
}

// The two tokens are both plain strings, so the compiler will not notice if a caller swaps them:
// the session token comes first and the page token second. The app and settings values are not the
// user's own, and extras holds what the caller has to work out beforehand.
nlohmann::json AnswerRecords::fullUser(const UserRecord& user, const Storage::AppInfo& app, const ApiSettings& settings,
                                       const std::string& sessionToken, const std::string& pageToken,
                                       const AccountExtras& extras) {
    // emplace does not overwrite, so if a key were added twice the first value would stay.
    nlohmann::json record = nlohmann::json::object();
    record.emplace("id", std::to_string(user.id));
    record.emplace("name", user.name);
    record.emplace("email", user.email);
    record.emplace("mobile", user.mobile);
    record.emplace("state", user.state);
    record.emplace("image", user.image);
    record.emplace("status", flag(user.active));
    record.emplace("coin", rupees(user.coinPaise));
    record.emplace("deposite", rupees(user.depositPaise));
    // Unlike the other amounts, this one is in whole rupees with the paise cut off: 12345 paise
    // gives "123", where rupees() would give "123.45".
    record.emplace("bonus", std::to_string(user.bonusPaise / 100));
    record.emplace("r_code", user.referralCode);
    record.emplace("parent_id", std::to_string(user.parentId));
    record.emplace("first_payment", std::to_string(user.firstPayment));
    record.emplace("access_token", pageToken);
    record.emplace("session_token", sessionToken);
    record.emplace("app_version", app.appVersion);
    record.emplace("app_url", app.appUrl);
    record.emplace("update_pop", flag(app.updatePopup));
    // The verification states are sent as their stored numbers, not reduced to "1" or "0" as
    // flag() does.
    record.emplace("icard_verify", std::to_string(user.icardVerify));
    record.emplace("bank_verify", std::to_string(user.bankVerify));
    record.emplace("pan_number", user.panNumber);
    record.emplace("kyc_name", user.kycName);
    record.emplace("aadhar_verification", std::to_string(user.aadharVerification));
    record.emplace("aadhar_number", user.aadharNumber);
    record.emplace("prime", std::to_string(user.prime));
    record.emplace("Bank", user.bankDocument);
    record.emplace("Identitycard", user.icardDocument);
    record.emplace("mobile_v", flag(user.mobileVerified));
    record.emplace("email_v", flag(user.emailVerified));
    record.emplace("account_name", user.accountName);
    record.emplace("account_number", user.accountNumber);
    record.emplace("ifsc", user.ifsc);
    record.emplace("api_key", settings.roomApiKey);
    record.emplace("port", std::to_string(settings.roomPort));
    record.emplace("ipAddress", settings.roomHost);
    record.emplace("referable", flag(user.referable));
    // A referrer named at sign-up counts as registered.
    record.emplace("parent_register", flag(user.parentRegister || user.parentId != 0));
    record.emplace("parent_name", extras.parentName);
    record.emplace("bank_name", user.bankName);
    record.emplace("withdrawable", rupees(extras.withdrawablePaise));
    return record;
}

// Carries the status under the same key as the full record, so the app can read it there in either
// answer.
nlohmann::json AnswerRecords::inactiveUser(const UserRecord& user) {
    nlohmann::json record = nlohmann::json::object();
    record.emplace("id", std::to_string(user.id));
    record.emplace("status", flag(user.active));
    return record;
}

// Ids, types and player counts are plain whole numbers; only the price is money and goes through
// rupees().
nlohmann::json AnswerRecords::preRoom(const PreRoom& room) {
    nlohmann::json record = nlohmann::json::object();
    record.emplace("id", std::to_string(room.id));
    record.emplace("game_type", std::to_string(room.gameType));
    record.emplace("game_veriant", std::to_string(room.gameVeriant));
    record.emplace("veriant_type", std::to_string(room.veriantType));
    record.emplace("price", rupees(room.pricePaise));
    record.emplace("max_player", std::to_string(room.maxPlayer));
    record.emplace("number_of_player", std::to_string(room.numberOfPlayer));
    return record;
}

}  // namespace api
