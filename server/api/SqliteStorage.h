#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/api/SqliteConnection.h"
#include "server/api/Storage.h"

namespace api {

// Storage in one SQLite file. Opening it brings the schema up to date (the schema_version table
// records each step); a file from a newer server is refused rather than guessed at. Each thread
// borrows its own connection from a pool, so readers run side by side under WAL.
class SqliteStorage : public Storage {
public:
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;

    // The schema steps in order; step i (from 1) takes the file from version i-1 to i.
    static const std::vector<std::string>& migrations();

    std::string backend() const override { return "sqlite"; }
    int schemaVersion() override;
    void transaction(TransactionKind kind, const std::function<void(SqlSession&)>& body) override;
    // Every connection is in WAL mode, where a reader never waits for a writer.
    bool readsWaitForNothing() const override { return true; }
    std::optional<UserRecord> findUserById(std::int64_t id) override;
    std::optional<UserRecord> findUserByLogin(const std::string& login) override;
    bool emailTaken(const std::string& email) override;
    bool mobileTaken(const std::string& mobile) override;
    std::optional<std::int64_t> findUserIdByReferralCode(const std::string& code) override;
    CreateResult createUser(const NewUser& user) override;
    bool updatePasswordHash(std::int64_t id, const std::string& hash) override;
    bool updateFcmToken(std::int64_t id, const std::string& token) override;
    bool updateOnlineStatus(std::int64_t id, bool online, std::int64_t at) override;
    bool setUserActive(std::int64_t id, bool active) override;
    AppInfo appInfo() override;
    void setAppSetting(const std::string& key, const std::string& value) override;
    std::vector<PreRoom> preRooms() override;
    std::optional<Balance> balance(std::int64_t userId) override;
    bool changeBalance(std::int64_t userId, std::int64_t paise, const std::string& kind, const std::string& dealId,
                       std::int64_t at) override;
    ReserveResult reserve(const std::string& dealId, const std::vector<Amount>& holds, std::int64_t at) override;
    SettleResult settle(const DealSettlement& deal) override;
    RecordOutcome storeRecord(const std::string& dealId, const std::string& tableId, const std::string& record,
                              std::int64_t at) override;
    std::int64_t platformBalance() override;
    std::optional<std::string> newestGameOf(const std::string& tableId, std::int64_t userId) override;
    std::vector<StoredDeal> gameDeals(const std::string& tableId, const std::string& gameId) override;
    ReportOutcome addReport(const Report& report, int limit, std::int64_t windowStart) override;
    std::int64_t reportCount(std::int64_t userId) override;
    std::vector<PreRoom> allPreRooms() override;
    bool preRoomsSeeded() override;
    bool seedPreRooms(const std::vector<PreRoom>& offers) override;
    std::int64_t addPreRoom(const PreRoom& offer) override;
    bool removePreRoom(std::int64_t id) override;
    bool setPreRoomPrice(std::int64_t id, std::int64_t pricePaise) override;

private:
    // A pooled connection, given back when the lease ends.
    class Lease {
    public:
        Lease(SqliteStorage& owner, std::unique_ptr<SqliteConnection> connection);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        SqliteConnection* operator->() const { return connection_.get(); }
        SqliteConnection& operator*() const { return *connection_; }

    private:
        SqliteStorage& owner_;
        std::unique_ptr<SqliteConnection> connection_;
    };

    Lease acquire();
    void migrate();
    std::optional<UserRecord> findUser(const std::string& where, const std::string& key);
    bool updateUser(const std::string& sql, std::int64_t id, const std::string& value);
    // Inside an open transaction: moves the balance by paise unless that would leave less than the
    // holds the user has outside `exceptDeal` (and so never below zero), and writes its ledger row.
    static bool applyChange(SqliteConnection& db, std::int64_t userId, std::int64_t paise, const std::string& kind,
                            const std::string& exceptDeal, const std::string& dealId, std::int64_t at);

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace api
