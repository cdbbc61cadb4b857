#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/Storage.h"

namespace api {

// The identity and bank details of the players and their uploaded KYC documents, in the database.
// Every call is one transaction of statements written for every database we run on.
//
// A user's identity state (icard_verify) and bank state (bank_verify) read 0 nothing (or refused), 1
// verified, 2 waiting for review. A document's state is the same, or 3 when a newer upload of the same
// kind took its place before anyone reviewed it; a waiting document is always its user's current one.
class KycStore {
public:
    // Which of the two documents: the identity document (the app's upload type "ID") or the bank document
    // (upload type "PAN", a cheque or a passbook page).
    enum class DocumentType { Identity, Bank };
    static constexpr int kRefused = 0;
    static constexpr int kVerified = 1;
    static constexpr int kWaiting = 2;
    static constexpr int kReplaced = 3;

    // Unknown: no active account of that id. Locked: the detail is verified and this would change it.
    enum class Change { Done, Unknown, Locked };
    struct BankDetails {
        std::string accountName;
        std::string accountNumber;
        std::string ifsc;
        std::string bankName;
    };
    struct Document {
        std::int64_t id = 0;
        std::int64_t userId = 0;
        DocumentType type = DocumentType::Identity;
        std::string fileName;
        std::string contentType;
        std::int64_t sizeBytes = 0;
        int state = kWaiting;
        std::int64_t createdAt = 0;
        std::int64_t reviewedAt = 0;
    };
    // A document with what the operator compares it with.
    struct Listed {
        Document document;
        std::string userName;
        std::string kycName;
        std::string panNumber;
        std::string accountName;
        std::string accountNumber;
        std::string ifsc;
    };
    struct Upload {
        Change outcome = Change::Done;
        std::int64_t documentId = 0;
        // The files of the documents this one took the place of, for the caller to remove once committed.
        std::vector<std::string> replacedFiles;
    };
    enum class Review { Done, NotFound, NotWaiting };
    struct Reviewed {
        Review outcome = Review::Done;
        Document document;  // as it was before the review, when found
    };

    explicit KycStore(Storage& storage) : storage_(storage) {}

    // The PAN and the name on it; verifies the identity. Locked when another PAN is verified.
    Change registerPan(std::int64_t userId, const std::string& pan, const std::string& name);
    // The Aadhaar number as it is kept (masked). Locked when another one is verified.
    Change registerAadhaar(std::int64_t userId, const std::string& aadhaar);
    // Bank details that passed verification: the bank becomes verified. Locked when other details are.
    Change addBank(std::int64_t userId, const BankDetails& details);
    // Bank details typed by the player: kept as waiting for review. Locked while the bank is verified.
    Change saveBank(std::int64_t userId, const BankDetails& details);
    // A new document (its file already stored) waiting for review; the user's state becomes waiting.
    // Locked while that kind is verified.
    Upload addDocument(std::int64_t userId, DocumentType type, const std::string& fileName,
                       const std::string& contentType, std::int64_t sizeBytes, std::int64_t at);
    // The operator's verdict on a waiting document: approved (state 1) or refused (0). Its user's state
    // follows: verified, or nothing so that they upload again.
    Reviewed review(std::int64_t documentId, bool approve, std::int64_t at);
    // The user's document of that file name; none when it is someone else's.
    std::optional<Document> ownedDocument(std::int64_t userId, const std::string& fileName);
    // Oldest first; only the waiting ones when asked.
    std::vector<Listed> documents(bool waitingOnly);
    // The user's state for that kind of document; none for an unknown or inactive account.
    std::optional<int> state(std::int64_t userId, DocumentType type);

    static std::string_view typeName(DocumentType type);

private:
    // Runs an UPDATE of one user's row that names the user as $1 and keeps only active accounts: Done when
    // it changed the row, otherwise Unknown or Locked by whether the account is there.
    Change updateUser(std::int64_t userId, const std::string& sql, const std::function<void(SqlQuery&)>& bindRest);

    Storage& storage_;
};

}  // namespace api
