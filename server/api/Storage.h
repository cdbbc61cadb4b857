#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/api/PreRoom.h"
#include "server/api/SqlSession.h"
#include "server/api/UserRecord.h"

namespace api {

// What the handlers need from the database, in their own terms, so a PostgreSQL backend can take
// SQLite's place behind the same calls. Every implementation binds values as parameters.
// Implementations are safe to call from several server threads at once.
class Storage {
public:
    struct NewUser {
        std::string name;
        std::string email;
        std::string mobile;
        std::string passwordHash;
        std::string referralCode;
        std::int64_t parentId = 0;
        std::int64_t createdAt = 0;
    };
    enum class CreateOutcome { Created, EmailTaken, MobileTaken, ReferralCodeTaken };
    struct CreateResult {
        CreateOutcome outcome = CreateOutcome::Created;
        std::int64_t id = 0;
    };
    // What every user refresh announces about the app itself.
    struct AppInfo {
        std::string appVersion;
        std::string appUrl;
        bool updatePopup = false;
    };

    virtual ~Storage() = default;

    // Which database this is ("sqlite" or "postgres"), for logs and tests.
    virtual std::string backend() const = 0;
    virtual int schemaVersion() = 0;

    // ---- statements written once for every database (server/api/README.md, "Statements for both
    // databases"). The body runs inside one transaction, which commits when it returns and rolls back when
    // it throws (the exception goes on to the caller). Write transactions of all threads are serialised
    // as if one ran after the other; a backend may run the body again when a concurrent one got in first,
    // so the body must do nothing outside the session but compute what it returns.
    enum class TransactionKind { Read, Write };
    virtual void transaction(TransactionKind kind, const std::function<void(SqlSession&)>& body) = 0;
    // Whether a read transaction runs without waiting for any writer or for the network (SQLite under WAL,
    // in this process): such reads may be answered at once instead of waiting their turn for a worker.
    virtual bool readsWaitForNothing() const { return false; }
    virtual std::optional<UserRecord> findUserById(std::int64_t id) = 0;
    // The login name is an e-mail address (any letter case) or a mobile number.
    virtual std::optional<UserRecord> findUserByLogin(const std::string& login) = 0;
    virtual bool emailTaken(const std::string& email) = 0;
    virtual bool mobileTaken(const std::string& mobile) = 0;
    virtual std::optional<std::int64_t> findUserIdByReferralCode(const std::string& code) = 0;
    virtual CreateResult createUser(const NewUser& user) = 0;
    virtual bool updatePasswordHash(std::int64_t id, const std::string& hash) = 0;
    virtual bool updateFcmToken(std::int64_t id, const std::string& token) = 0;
    virtual bool updateOnlineStatus(std::int64_t id, bool online, std::int64_t at) = 0;
    virtual bool setUserActive(std::int64_t id, bool active) = 0;
    virtual AppInfo appInfo() = 0;
    virtual void setAppSetting(const std::string& key, const std::string& value) = 0;
    // How many app setting changes went through this object, so a copy of the settings kept in memory
    // (ApiAppInfoCache) reads them again at once after one.
    std::uint64_t appSettingChanges() const { return appSettingChanges_.load(std::memory_order_acquire); }
    virtual std::vector<PreRoom> preRooms() = 0;

    // ---- money at the tables. Amounts are integer paise; every change of a balance writes a ledger
    // row in the same transaction, and no balance goes below zero.

    // The user id the platform's own account books under in the ledger (no user has it).
    static constexpr std::int64_t kPlatformAccount = 0;

    struct Balance {
        std::int64_t balancePaise = 0;
        std::int64_t heldPaise = 0;  // reserved for deals not settled yet
        std::int64_t spendable() const { return balancePaise - heldPaise; }
    };
    // One user's amount in a reservation or a settlement.
    struct Amount {
        std::int64_t userId = 0;
        std::int64_t paise = 0;
    };
    enum class ReserveOutcome { Reserved, AlreadyReserved, Refused, Conflict, AlreadySettled };
    struct ReserveResult {
        ReserveOutcome outcome = ReserveOutcome::Reserved;
        std::vector<Amount> refused;  // each refused user with the spendable balance they have
    };
    struct DealSettlement {
        std::string dealId;
        std::string tableId;
        std::vector<Amount> changes;  // their sum is minus the fee
        std::int64_t feePaise = 0;
        std::string record;  // the deal record, JSON text
        std::int64_t at = 0;
        // The holds this settlement releases (a game's entries and its rejoins); empty means {dealId}.
        std::vector<std::string> holdIds;
    };
    // NoHold: a change names a user with no hold under the settlement's hold ids. ExceedsHold: a loss is
    // larger than what the user holds there. Recorded: the id already keeps a record stored without money.
    enum class SettleOutcome { Settled, AlreadySettled, UnknownUser, Insufficient, NoHold, ExceedsHold, Recorded };
    struct SettleResult {
        SettleOutcome outcome = SettleOutcome::Settled;
        std::int64_t userId = 0;  // the user an UnknownUser or Insufficient outcome is about
    };

    // Null for an unknown user.
    virtual std::optional<Balance> balance(std::int64_t userId) = 0;
    // Adds (or, negative, takes) paise with a ledger row of this kind; false, changing nothing, for an
    // unknown user or when the balance would go below what the user has on hold.
    virtual bool changeBalance(std::int64_t userId, std::int64_t paise, const std::string& kind,
                               const std::string& dealId, std::int64_t at) = 0;
    // All or nothing: holds every amount for the deal, or none when any user cannot cover theirs (an
    // unknown or inactive user has nothing to spend). The same deal id again answers AlreadyReserved
    // when it names the same amounts, Conflict when it does not.
    virtual ReserveResult reserve(const std::string& dealId, const std::vector<Amount>& holds, std::int64_t at) = 0;
    // Applies the changes, books the fee to the platform, releases every hold named and stores the
    // record, in one transaction; a deal id settled before changes nothing. Every change must name a
    // user holding under those ids, and no loss may exceed what the user holds there.
    virtual SettleResult settle(const DealSettlement& deal) = 0;
    enum class RecordOutcome { Stored, AlreadyStored, Held };
    // Stores one deal's record with no money moved (fee 0); an id stored before keeps its first record.
    // Held: stakes are held under the id, which only a settlement may close.
    virtual RecordOutcome storeRecord(const std::string& dealId, const std::string& tableId, const std::string& record,
                                      std::int64_t at) = 0;
    virtual std::int64_t platformBalance() = 0;

    // ---- score boards: the stored deal records of a table.

    struct StoredDeal {
        std::string dealId;
        std::string record;  // JSON text
        std::int64_t createdAt = 0;
    };
    // The game (its gameId, or the deal id of a record without one) of the newest deal at the table in
    // whose players the user is listed; null when the user never sat there.
    virtual std::optional<std::string> newestGameOf(const std::string& tableId, std::int64_t userId) = 0;
    // Every deal record of that game at the table, oldest first.
    virtual std::vector<StoredDeal> gameDeals(const std::string& tableId, const std::string& gameId) = 0;

    // ---- complaints about players and games.

    struct Report {
        std::string kind;  // "player" or "game"
        std::int64_t userId = 0;
        std::string gameId;  // as the app sends it: the table id, "-" and the round
        std::string tableId;
        int round = 0;
        std::vector<std::int64_t> playerIds;  // the reported players; empty for a game report
        std::string message;
        std::int64_t at = 0;
    };
    enum class ReportOutcome { Stored, LimitReached };
    // Stores the report unless the user already sent `limit` reports since `windowStart`; the count and
    // the insert happen in one transaction, so parallel requests cannot pass the limit together.
    virtual ReportOutcome addReport(const Report& report, int limit, std::int64_t windowStart) = 0;
    virtual std::int64_t reportCount(std::int64_t userId) = 0;

    // ---- the table offers of the lobby, which the operator edits.

    // Every offer, removed ones too, in the lobby's order.
    virtual std::vector<PreRoom> allPreRooms() = 0;
    // Whether the first offers were written (or the operator made their own).
    virtual bool preRoomsSeeded() = 0;
    // Writes the first offers unless they were written before (an operator who removed every offer
    // keeps an empty lobby); true when it wrote them.
    virtual bool seedPreRooms(const std::vector<PreRoom>& offers) = 0;
    // The new offer's id, after every other offer; never an id an offer had before.
    virtual std::int64_t addPreRoom(const PreRoom& offer) = 0;
    // False for an unknown id.
    virtual bool removePreRoom(std::int64_t id) = 0;
    virtual bool setPreRoomPrice(std::int64_t id, std::int64_t pricePaise) = 0;

protected:
    // Called by setAppSetting once the change is stored.
    void noteAppSettingChange() { appSettingChanges_.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<std::uint64_t> appSettingChanges_{0};
};

}  // namespace api
