#include "server/api/AnswerRecords.h"

#include <cstdlib>

namespace api {
namespace {

std::string flag(bool value) { return value ? "1" : "0"; }

}  // namespace

std::string AnswerRecords::rupees(std::int64_t paise) {
    const bool negative = paise < 0;
    // Through unsigned so the most negative value does not overflow on negation.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

nlohmann::json AnswerRecords::signedIn(const UserRecord& user, const std::string& sessionToken) {
    return {{"id", std::to_string(user.id)},
            {"name", user.name},
            {"email", user.email},
            {"mobile", user.mobile},
            {"state", user.state},
            {"coin", rupees(user.coinPaise)},
            {"parent_id", std::to_string(user.parentId)},
            {"image", user.image},
            {"session_token", sessionToken}};
}

nlohmann::json AnswerRecords::fullUser(const UserRecord& user, const Storage::AppInfo& app,
                                       const ApiSettings& settings, const std::string& sessionToken) {
    return {{"id", std::to_string(user.id)},
            {"name", user.name},
            {"email", user.email},
            {"mobile", user.mobile},
            {"state", user.state},
            {"image", user.image},
            {"status", flag(user.active)},
            {"coin", rupees(user.coinPaise)},
            {"deposite", rupees(user.depositPaise)},
            {"bonus", std::to_string(user.bonusPaise / 100)},
            {"r_code", user.referralCode},
            {"parent_id", std::to_string(user.parentId)},
            {"first_payment", std::to_string(user.firstPayment)},
            {"access_token", sessionToken},
            {"session_token", sessionToken},
            {"app_version", app.appVersion},
            {"app_url", app.appUrl},
            {"update_pop", flag(app.updatePopup)},
            {"icard_verify", std::to_string(user.icardVerify)},
            {"bank_verify", std::to_string(user.bankVerify)},
            {"pan_number", user.panNumber},
            {"kyc_name", user.kycName},
            {"aadhar_verification", std::to_string(user.aadharVerification)},
            {"aadhar_number", user.aadharNumber},
            {"prime", std::to_string(user.prime)},
            {"Bank", user.bankDocument},
            {"Identitycard", user.icardDocument},
            {"mobile_v", flag(user.mobileVerified)},
            {"email_v", flag(user.emailVerified)},
            {"account_name", user.accountName},
            {"account_number", user.accountNumber},
            {"ifsc", user.ifsc},
            {"api_key", settings.roomApiKey},
            {"port", std::to_string(settings.roomPort)},
            {"ipAddress", settings.roomHost}};
}

nlohmann::json AnswerRecords::inactiveUser(const UserRecord& user) {
    return {{"id", std::to_string(user.id)}, {"status", flag(user.active)}};
}

nlohmann::json AnswerRecords::preRoom(const PreRoom& room) {
    return {{"id", std::to_string(room.id)},
            {"game_type", std::to_string(room.gameType)},
            {"game_veriant", std::to_string(room.gameVeriant)},
            {"veriant_type", std::to_string(room.veriantType)},
            {"price", rupees(room.pricePaise)},
            {"max_player", std::to_string(room.maxPlayer)},
            {"number_of_player", std::to_string(room.numberOfPlayer)}};
}

}  // namespace api
