/*
 * Turns rows of the users table into UserRecord values. One column list and one positional reader
 * serve both database row types, so a statement built from columns() can be handed straight to
 * read(). byId does both steps for a single account inside the session its caller already has
 * open.
 */
#include "server/api/UserRows.h"

namespace api {
namespace {

// Both row types read the same columns the same way.
template <class Row>
UserRecord readColumns(const Row& row) {
    UserRecord user;
    // The counter ties each field to its place in columns(): id is 0, name is 1, and so on. A
    // column added, dropped or moved must change here and there at the same position, or each
    // later field takes its neighbour's value.
    int c = 0;
    user.id = row.integer(c++);
    user.name = row.text(c++);
    user.email = row.text(c++);
    user.mobile = row.text(c++);
    user.passwordHash = row.text(c++);
    user.state = row.text(c++);
    user.coinPaise = row.integer(c++);
    user.depositPaise = row.integer(c++);
    user.bonusPaise = row.integer(c++);
    user.referralCode = row.text(c++);
    user.parentId = row.integer(c++);
    user.firstPayment = static_cast<int>(row.integer(c++));
    // Status is a number, and only 1 counts as active; 0, 2 or another value reads as false.
    user.active = row.integer(c++) == 1;
    user.fcmToken = row.text(c++);
    user.icardVerify = static_cast<int>(row.integer(c++));
    user.bankVerify = static_cast<int>(row.integer(c++));
    user.aadharVerification = static_cast<int>(row.integer(c++));
    user.panNumber = row.text(c++);
    user.aadharNumber = row.text(c++);
    user.kycName = row.text(c++);
    user.accountName = row.text(c++);
    user.accountNumber = row.text(c++);
    user.ifsc = row.text(c++);
    user.bankDocument = row.text(c++);
    user.icardDocument = row.text(c++);
    user.mobileVerified = row.integer(c++) == 1;
    user.emailVerified = row.integer(c++) == 1;
    user.prime = static_cast<int>(row.integer(c++));
    user.image = row.text(c++);
    user.bankName = row.text(c++);
    user.referable = row.integer(c++) == 1;
    user.parentRegister = row.integer(c++) == 1;
    return user;
}

}  // namespace

const std::string& UserRows::columns() {
    static const std::string columns =
        "id, name, email, mobile, password_hash, state, coin_paise, deposit_paise, bonus_paise, r_code, "
        "parent_id, first_payment, status, fcm_token, icard_verify, bank_verify, aadhar_verification, pan_number, "
        "aadhar_number, kyc_name, account_name, account_number, ifsc, bank_document, icard_document, mobile_v, "
        "email_v, prime, image, bank_name, referable, parent_register";
    return columns;
}

std::optional<UserRecord> UserRows::byId(SqlSession& session, std::int64_t id) {
    static const std::string sql = "SELECT " + columns() + " FROM users WHERE id = $1";
    auto query = session.query(sql);
    // No row means no such id, so the caller gets nothing rather than an empty record.
    if (!query.bind(1, id).step()) return std::nullopt;
    return read(query);
}

UserRecord UserRows::read(const SqlQuery& row) { return readColumns(row); }

UserRecord UserRows::read(const SqliteConnection::Query& row) { return readColumns(row); }

}  // namespace api
