/*
 * Turns the arguments of a request into an ordered list of named text fields, ready to be posted.
 * Most builders go through operation, which puts the "TAG" field in front; UPLOAD_FILE and the
 * three verification forms write their lists out themselves. The functions keep no state and check
 * nothing: an empty argument becomes an empty field, and text passes through unchanged except for
 * the number in PAN_VERIFICATION. Nearly all parameters are strings, so swapped arguments compile
 * without complaint.
 */
#include "account/WebOperations.h"

#include <algorithm>
#include <cctype>

namespace {

// Inserts the tag at position 0 and moves the given fields up by one in their own order, so LOGIN
// yields TAG, email, password. Without fields the form is the tag alone. A field added in the
// middle of a builder's list shifts the positions of those behind it.
WebForm operation(const char* tag, WebForm fields = {}) {
    fields.insert(fields.begin(), {WebOperations::TAG, tag});
    return fields;
}

// Works on its own copy, so the caller's text stays as it was. The lambda takes unsigned char
// because std::toupper is undefined for negative values other than EOF, which a plain char may
// hold. Digits pass through: "abcde1234f" becomes "ABCDE1234F".
std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

WebForm WebOperations::LOGIN(const std::string& email, const std::string& password) {
    return operation("LOGIN", {{"email", email}, {"password", password}});
}

WebForm WebOperations::FORM_VALIDATION(const std::string& name, const std::string& email, const std::string& mobile) {
    return operation("FORM_VALIDATION", {{"name", name}, {"email", email}, {"mobile", mobile}});
}

WebForm WebOperations::SIGNUP(const std::string& name, const std::string& email, const std::string& password,
                              const std::string& mobile, const std::string& refralCode) {
    return operation(
        "SIGNUP",
        {{"name", name}, {"email", email}, {"password", password}, {"mobile", mobile}, {"refralCode", refralCode}});
}

// The id travels as "id" here, not "user_id". The token is appended last, so TAG and id keep
// positions 0 and 1 with or without it. Only nullopt leaves the field out; an empty string still
// sends "token" with an empty value.
WebForm WebOperations::USER_INFO(const std::string& userId, const std::optional<std::string>& pushToken) {
    WebForm form = operation("USER_INFO", {{"id", userId}});
    if (pushToken) form.emplace_back("token", *pushToken);
    return form;
}

// Passing nullopt explicitly selects the two-argument overload, so this does not call itself.
WebForm WebOperations::USER_INFO(const std::string& userId) { return USER_INFO(userId, std::nullopt); }

WebForm WebOperations::FORGET_PASSWORD(const std::string& email, const std::string& mobile) {
    return operation("FORGET_PASSWORD", {{"email", email}, {"mobile", mobile}});
}

WebForm WebOperations::CHANGE_PASSWORD(const std::string& userId, const std::string& password,
                                       const std::string& oldPassword) {
    return operation("CHANGE_PASSWORD", {{"user_id", userId}, {"password", password}, {"old_password", oldPassword}});
}

// Shares the tag "CHANGE_PASSWORD" with the builder above; only the fields tell the two apart.
// This one carries access_token in place of user_id and old_password.
WebForm WebOperations::CHANGE_PASSWORD_WITH_RESET(const std::string& password, const std::string& accessToken) {
    return operation("CHANGE_PASSWORD", {{"password", password}, {"access_token", accessToken}});
}

WebForm WebOperations::CHANGE_NICK_NAME(const std::string& userId, const std::string& nickName) {
    return operation("CHANGE_NICK_NAME", {{"user_id", userId}, {"nick_name", nickName}});
}

WebForm WebOperations::OTP_FOR_USER(const std::string& type, const std::string& number, const std::string& userId) {
    return operation("OTP", {{"type", type}, {"number", number}, {"user_id", userId}});
}

WebForm WebOperations::OTP_FOR_NUMBER(const std::string& type, const std::string& number) {
    return operation("OTP", {{"type", type}, {"number", number}});
}

// The address goes under "email" rather than "number" as in the other two OTP forms, and the fixed
// game name closes the form.
WebForm WebOperations::OTP_FOR_DIALOG(const std::string& type, const std::string& email) {
    return operation("OTP", {{"type", type}, {"email", email}, {"game", OTP_GAME}});
}

WebForm WebOperations::VERIFY_OTP(const std::string& otp, const std::string& record) {
    return operation("VERIFY_OTP", {{"otp", otp}, {"record", record}});
}

// The second argument is sent as "user_id", whatever its parameter name suggests.
WebForm WebOperations::UPDATE_FCM(const std::string& fcm, const std::string& userToken) {
    return operation("UPDATE_FCM", {{"fcm", fcm}, {"user_id", userToken}});
}

WebForm WebOperations::LOGOUT() { return operation("LOGOUT"); }

// The id is sent under "user" here, as in COUPON_CODE and REFER_FRIEND_LIST, while other forms
// call it "user_id".
WebForm WebOperations::UPDATE_USER_STATUS(const std::string& userId, const std::string& status) {
    return operation("UPDATE_USER_STATUS", {{"user", userId}, {"status", status}});
}

WebForm WebOperations::LOCATION_ALERT(const std::string& lng, const std::string& lat) {
    return operation("LOCATION_ALERT", {{"lng", lng}, {"lat", lat}});
}

WebForm WebOperations::PRE_ROOMS() { return operation("PRE_ROOMS"); }

WebForm WebOperations::TABLE_INFO(const std::string& table) { return operation("TABLE_INFO", {{"table", table}}); }

WebForm WebOperations::REPORT_GAME(const std::string& userId, const std::string& gameId, const std::string& message) {
    return operation("REPORT_GAME", {{"user_id", userId}, {"game_id", gameId}, {"message", message}});
}

// However many players are reported, their ids fill the single field "player_id", so the caller
// must have built the array text beforehand.
WebForm WebOperations::REPORT_PLAYER(const std::string& userId, const std::string& gameId, const std::string& playerIds,
                                     const std::string& message) {
    return operation("REPORT_PLAYER",
                     {{"user_id", userId}, {"game_id", gameId}, {"player_id", playerIds}, {"message", message}});
}

WebForm WebOperations::TRANSACTION_HISTORY(const std::string& userId) {
    return operation("TRANSACTION_HISTORY", {{"user_id", userId}});
}

// The constant transfer_type sits directly behind the tag, which puts user_id at position 2
// instead of its usual 1. The amount is already text and is not checked here.
WebForm WebOperations::REDEEM(const std::string& userId, const std::string& name, const std::string& number,
                              const std::string& ifsc, const std::string& amount) {
    return operation("REDEEM", {{"transfer_type", "1"},
                                {"user_id", userId},
                                {"name", name},
                                {"number", number},
                                {"ifsc", ifsc},
                                {"amount", amount}});
}

WebForm WebOperations::SAVE_BANK(const std::string& userId, const std::string& name, const std::string& number,
                                 const std::string& ifsc) {
    return operation("SAVE_BANK", {{"user_id", userId}, {"name", name}, {"number", number}, {"ifsc", ifsc}});
}

// Written out by hand because operation would force TAG to position 0, and here it has to stand at
// position 1.
WebForm WebOperations::UPLOAD_FILE(const std::string& type, const std::string& userId) {
    return {{"type", type}, {TAG, "UPLOAD_FILE"}, {"user_id", userId}};
}

// Sends the number exactly as given; only PAN_VERIFICATION changes its case.
WebForm WebOperations::PAN_CARD(const std::string& userId, const std::string& panNumber, const std::string& email,
                                const std::string& kycName) {
    return operation("PAN_CARD",
                     {{"user_id", userId}, {"pan_number", panNumber}, {"email", email}, {"kyc_name", kycName}});
}

WebForm WebOperations::AADHAR_CARD(const std::string& userId, const std::string& aadharNumber,
                                   const std::string& email) {
    return operation("AADHAR_CARD", {{"user_id", userId}, {"aadhar_number", aadharNumber}, {"email", email}});
}

// Differs from SAVE_BANK by bank_name, placed before ifsc, so ifsc moves from position 4 to 5.
WebForm WebOperations::ADD_BANK(const std::string& userId, const std::string& name, const std::string& number,
                                const std::string& bankName, const std::string& ifsc) {
    return operation(
        "ADD_BANK", {{"user_id", userId}, {"name", name}, {"number", number}, {"bank_name", bankName}, {"ifsc", ifsc}});
}

WebForm WebOperations::COUPON_CODE(const std::string& code, const std::string& userId) {
    return operation("COUPON_CODE", {{"code", code}, {"user", userId}});
}

WebForm WebOperations::REFER_FRIEND_LIST(const std::string& userId) {
    return operation("REFER_FRIEND_LIST", {{"user", userId}});
}

WebForm WebOperations::UPDATE_PARENT_CODE(const std::string& userId, const std::string& parentId) {
    return operation("UPDATE_PARENT_CODE", {{"user_id", userId}, {"parent_id", parentId}});
}

WebForm WebOperations::GET_COIN(const std::string& username) { return operation("GET_COIN", {{"username", username}}); }

// Has no tag, since the page name in the address selects the operation. The same holds for the two
// builders below.
WebForm WebOperations::PAN_VERIFICATION(const std::string& panNumber, const std::string& email) {
    return {{"pan_number", upperCased(panNumber)}, {"email", email}};
}

WebForm WebOperations::AADHAR_VERIFICATION(const std::string& aadharNumber, const std::string& email) {
    return {{"aadhar_number", aadharNumber}, {"email", email}};
}

// The field names are account_name and account_number, where SAVE_BANK and ADD_BANK use name and
// number for their values.
WebForm WebOperations::BANK_VERIFICATION(const std::string& accountName, const std::string& accountNumber,
                                         const std::string& ifsc, const std::string& email) {
    return {{"account_name", accountName}, {"account_number", accountNumber}, {"ifsc", ifsc}, {"email", email}};
}
