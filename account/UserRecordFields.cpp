/*
 * Carries the identity and balance part of a user-info record into the player object in two steps:
 * read() fills a standalone value, then applyTo() copies it over. A record that fails in read()
 * throws before applyTo(), so the player keeps its old values.
 */
#include "account/UserRecordFields.h"

#include "account/UserController.h"
#include "link/MessageFields.h"

UserRecordFields UserRecordFields::read(const nlohmann::json& record) {
    UserRecordFields fields;
    fields.id = MessageFields::text(record, "id");
    fields.name = MessageFields::text(record, "name");
    fields.email = MessageFields::text(record, "email");
    fields.mobile = MessageFields::text(record, "mobile");
    fields.coin = MessageFields::amount(record, "coin");
    fields.deposite = MessageFields::amount(record, "deposite");
    fields.bonus = MessageFields::int32(record, "bonus");
    fields.referralCode = MessageFields::text(record, "r_code");
    fields.firstPayment = MessageFields::int32(record, "first_payment");
    fields.accessToken = MessageFields::text(record, "access_token");
    return fields;
}

void UserRecordFields::applyTo(UserController& user) const {
    user.ConnectionId = id;
    user.Email = email;
    user.Mobile = mobile;
    user.Coin = coin;
    user.Deposite = deposite;
    user.Free_coin = bonus;
    // One name in the record fills both name fields, so an earlier difference between them is
    // lost.
    user.Name = name;
    user.RealName = name;
    user.ACCESS_TOKEN = accessToken;
    user.REFFERAL_CODE = referralCode;
    user.FirstPayment = firstPayment;
}
