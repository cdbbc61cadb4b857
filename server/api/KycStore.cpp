/*
 * Keeps a player's KYC state on the users row and the history of uploads in kyc_documents. The
 * register and bank calls go through updateUser, where the SQL carries its own guard, so checking
 * and changing are one statement. An upload and its later review change both tables inside one
 * write transaction, and the file name links them: addDocument writes it to the new document and
 * to the user's row, and review compares the two to see whether the verdict still concerns the
 * user. The bodies of upload, review and the reads reset their result first, so running one again
 * would not mix two results.
 */
#include "server/api/KycStore.h"

#include "server/api/SqlSession.h"

namespace api {
namespace {

// The users columns that hold each kind's state and current document. Fixed texts: a request never
// chooses a column.
struct KycColumns {
    // The writes here put only 0, 1 or 2 in this column; kReplaced is a state of documents alone.
    const char* verify;
    // Holds the file name of the current document, or '0' once that document was refused.
    const char* document;
};

// A bound parameter can stand for a value but not for a column, so callers join these names into
// the SQL text.
KycColumns kycColumnsOf(KycStore::DocumentType type) {
    return type == KycStore::DocumentType::Identity ? KycColumns{"icard_verify", "icard_document"}
                                                    : KycColumns{"bank_verify", "bank_document"};
}

// The order is a contract with readKycDocument, which reads by position 0 to 8, and with
// documents(), whose extra columns start at 9. Each query using it must name the table d.
constexpr const char* kKycDocumentColumns =
    "d.id, d.user_id, d.type, d.file_name, d.content_type, d.size_bytes, d.state, d.created_at, d.reviewed_at";

// Expects a query already stepped onto a row.
KycStore::Document readKycDocument(const SqlQuery& row) {
    KycStore::Document document;
    document.id = row.integer(0);
    document.userId = row.integer(1);
    // Only the exact text "bank" reads as Bank; any other type text falls back to Identity.
    document.type = row.text(2) == KycStore::typeName(KycStore::DocumentType::Bank) ? KycStore::DocumentType::Bank
                                                                                    : KycStore::DocumentType::Identity;
    document.fileName = row.text(3);
    document.contentType = row.text(4);
    document.sizeBytes = row.integer(5);
    document.state = static_cast<int>(row.integer(6));
    document.createdAt = row.integer(7);
    document.reviewedAt = row.integer(8);
    return document;
}

// Asked only after an update changed nothing, to tell a missing or inactive account from a guard
// that refused.
bool isActiveUser(SqlSession& session, std::int64_t userId) {
    auto query = session.query("SELECT 1 FROM users WHERE id = $1 AND status = 1");
    return query.bind(1, userId).step();
}

}  // namespace

std::string_view KycStore::typeName(DocumentType type) { return type == DocumentType::Bank ? "bank" : "identity"; }

// Binds $1 itself, so bindRest starts at $2 and must fill every other parameter of the statement.
KycStore::Change KycStore::updateUser(std::int64_t userId, const std::string& sql,
                                      const std::function<void(SqlQuery&)>& bindRest) {
    Change outcome = Change::Done;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        auto update = session.query(sql);
        update.bind(1, userId);
        bindRest(update);
        update.run();
        // No changed row has two possible causes, which the second query separates. For an active
        // user whose verified PAN differs from the new one, the guard matches nothing, the account
        // is found, and the result is Locked.
        if (session.changes() > 0)
            outcome = Change::Done;
        else
            outcome = isActiveUser(session, userId) ? Change::Locked : Change::Unknown;
    });
    return outcome;
}

// The guard lets three cases through: identity not verified, verified with an empty PAN, or the
// same PAN again, which may still update the name. Sending PAN B while PAN A is verified matches
// none of them and gives Locked.
KycStore::Change KycStore::registerPan(std::int64_t userId, const std::string& pan, const std::string& name) {
    // An identity verified by an approved document but without a PAN yet takes one.
    return updateUser(userId,
                      "UPDATE users SET pan_number = $2, kyc_name = $3, icard_verify = 1 WHERE id = $1 AND status = 1"
                      " AND (icard_verify <> 1 OR pan_number = '' OR pan_number = $2)",
                      [&](SqlQuery& query) { query.bind(2, pan).bind(3, name); });
}

// Aadhaar has a verified flag of its own, so this leaves the identity state in icard_verify alone.
// Repeating the verified number succeeds.
KycStore::Change KycStore::registerAadhaar(std::int64_t userId, const std::string& aadhaar) {
    return updateUser(userId,
                      "UPDATE users SET aadhar_number = $2, aadhar_verification = 1 WHERE id = $1 AND status = 1"
                      " AND (aadhar_verification <> 1 OR aadhar_number = $2)",
                      [&](SqlQuery& query) { query.bind(2, aadhaar); });
}

// Once the bank is verified, the account number and the IFSC must both match for the update to
// pass; the account name and bank name may then still be refreshed.
KycStore::Change KycStore::addBank(std::int64_t userId, const BankDetails& details) {
    return updateUser(userId,
                      "UPDATE users SET account_name = $2, account_number = $3, ifsc = $4, bank_name = $5,"
                      " bank_verify = 1 WHERE id = $1 AND status = 1"
                      " AND (bank_verify <> 1 OR (account_number = $3 AND ifsc = $4))",
                      [&](SqlQuery& query) {
                          query.bind(2, details.accountName).bind(3, details.accountNumber).bind(4, details.ifsc);
                          query.bind(5, details.bankName);
                      });
}

// Stricter than addBank: even identical details are Locked while the bank is verified, because
// this write would turn the state from 1 back to 2.
KycStore::Change KycStore::saveBank(std::int64_t userId, const BankDetails& details) {
    // The bank's name came with a verification, which these new details have not had.
    return updateUser(userId,
                      "UPDATE users SET account_name = $2, account_number = $3, ifsc = $4, bank_name = '',"
                      " bank_verify = 2 WHERE id = $1 AND status = 1 AND bank_verify <> 1",
                      [&](SqlQuery& query) {
                          query.bind(2, details.accountName).bind(3, details.accountNumber).bind(4, details.ifsc);
                      });
}

KycStore::Upload KycStore::addDocument(std::int64_t userId, DocumentType type, const std::string& fileName,
                                       const std::string& contentType, std::int64_t sizeBytes, std::int64_t at) {
    const auto columns = kycColumnsOf(type);
    const std::string typeText(typeName(type));
    Upload upload;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // Starts from an empty result, so file names gathered by an earlier run of this body could
        // not pile up in replacedFiles.
        upload = Upload{};
        {
            // The block ends the query object before the writes begin. Both early returns leave
            // before anything is written.
            auto current =
                session.query(std::string("SELECT ") + columns.verify + " FROM users WHERE id = $1 AND status = 1");
            if (!current.bind(1, userId).step()) {
                upload.outcome = Change::Unknown;
                return;
            }
            if (current.integer(0) == kVerified) {
                upload.outcome = Change::Locked;
                return;
            }
        }
        {
            // Has to run before the insert: the new row is also waiting and of the same user and
            // type, so it would otherwise be marked as replaced at once. RETURNING hands over the
            // file name of each row it changed.
            auto waiting = session.query(
                "UPDATE kyc_documents SET state = $3, reviewed_at = $4 WHERE user_id = $1 AND type = $2 AND state = $5"
                " RETURNING file_name");
            waiting.bind(1, userId).bind(2, typeText).bind(3, kReplaced).bind(4, at).bind(5, kWaiting);
            while (waiting.step()) upload.replacedFiles.push_back(waiting.text(0));
        }
        {
            auto insert = session.query(
                "INSERT INTO kyc_documents (user_id, type, file_name, content_type, size_bytes, state, created_at)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id");
            insert.bind(1, userId).bind(2, typeText).bind(3, fileName).bind(4, contentType).bind(5, sizeBytes);
            insert.bind(6, kWaiting).bind(7, at);
            if (insert.step()) upload.documentId = insert.integer(0);
            insert.run();
        }
        // Must store the same file name as the inserted row, since review finds the user's current
        // document by that text. The account was already checked as active above.
        session
            .query(std::string("UPDATE users SET ") + columns.verify + " = $2, " + columns.document +
                   " = $3 WHERE id = $1")
            .bind(1, userId)
            .bind(2, kWaiting)
            .bind(3, fileName)
            .run();
    });
    return upload;
}

// An outcome of Done means the document got its verdict; it does not say whether the user's row
// changed too.
KycStore::Reviewed KycStore::review(std::int64_t documentId, bool approve, std::int64_t at) {
    Reviewed reviewed;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        reviewed = Reviewed{};
        {
            auto find =
                session.query(std::string("SELECT ") + kKycDocumentColumns + " FROM kyc_documents d WHERE d.id = $1");
            if (!find.bind(1, documentId).step()) {
                reviewed.outcome = Review::NotFound;
                return;
            }
            // Copied out of the row because the type, user and file name are needed after this
            // query is gone.
            reviewed.document = readKycDocument(find);
        }
        const auto& document = reviewed.document;
        // Covers documents already approved, refused or replaced, so a second verdict changes
        // nothing.
        if (document.state != kWaiting) {
            reviewed.outcome = Review::NotWaiting;
            return;
        }
        session.query("UPDATE kyc_documents SET state = $2, reviewed_at = $3 WHERE id = $1 AND state = $4")
            .bind(1, documentId)
            .bind(2, approve ? kVerified : kRefused)
            .bind(3, at)
            .bind(4, kWaiting)
            .run();
        // Suppose file A is waiting and the player registers a PAN: icard_verify becomes 1 while
        // icard_document still names A. Refusing A then looks for state 2, finds 1 and leaves the
        // user verified.
        const auto columns = kycColumnsOf(document.type);
        // The user's state follows only while this is their current document; a refusal leaves a state that
        // came verified some other way (a registered PAN, a verified bank) as it is.
        const std::string sql = approve ? std::string("UPDATE users SET ") + columns.verify +
                                              " = $3 WHERE id = $1 AND " + columns.document + " = $2"
                                        : std::string("UPDATE users SET ") + columns.verify + " = $3, " +
                                              columns.document + " = '0' WHERE id = $1 AND " + columns.document +
                                              " = $2 AND " + columns.verify + " = $4";
        auto update = session.query(sql);
        update.bind(1, document.userId).bind(2, document.fileName).bind(3, approve ? kVerified : kRefused);
        // Only the refusal's SQL has a $4.
        if (!approve) update.bind(4, kWaiting);
        // Matching no row is a normal result here, and the document keeps its verdict either way.
        update.run();
    });
    return reviewed;
}

// An unknown file name and one belonging to another user give the same empty result, so the caller
// cannot tell them apart.
std::optional<KycStore::Document> KycStore::ownedDocument(std::int64_t userId, const std::string& fileName) {
    std::optional<Document> found;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        found.reset();
        auto query = session.query(std::string("SELECT ") + kKycDocumentColumns +
                                   " FROM kyc_documents d WHERE d.file_name = $1 AND d.user_id = $2");
        if (query.bind(1, fileName).bind(2, userId).step()) found = readKycDocument(query);
    });
    return found;
}

// The left join keeps a document in the list even when its user row is gone; COALESCE then turns
// the missing details into empty texts.
std::vector<KycStore::Listed> KycStore::documents(bool waitingOnly) {
    std::vector<Listed> listed;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        listed.clear();
        auto query = session.query(std::string("SELECT ") + kKycDocumentColumns +
                                   ", COALESCE(u.name, ''), COALESCE(u.kyc_name, ''), COALESCE(u.pan_number, ''),"
                                   " COALESCE(u.account_name, ''), COALESCE(u.account_number, ''),"
                                   " COALESCE(u.ifsc, '') FROM kyc_documents d LEFT JOIN users u ON u.id = d.user_id" +
                                   (waitingOnly ? " WHERE d.state = " + std::to_string(kWaiting) : std::string()) +
                                   " ORDER BY d.id");
        // Columns 9 to 14 follow the nine document columns, and their order must match the fields
        // of Listed.
        while (query.step())
            listed.push_back({readKycDocument(query), query.text(9), query.text(10), query.text(11), query.text(12),
                              query.text(13), query.text(14)});
    });
    return listed;
}

// An empty result differs from 0: the first means no active account, the second an account with
// nothing on file or a refused document.
std::optional<int> KycStore::state(std::int64_t userId, DocumentType type) {
    std::optional<int> found;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        found.reset();
        auto query = session.query(std::string("SELECT ") + kycColumnsOf(type).verify +
                                   " FROM users WHERE id = $1 AND status = 1");
        if (query.bind(1, userId).step()) found = static_cast<int>(query.integer(0));
    });
    return found;
}

}  // namespace api
