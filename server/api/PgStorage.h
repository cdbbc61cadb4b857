#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/api/PgConnection.h"
#include "server/api/Storage.h"

namespace api {

// Storage in a PostgreSQL database, behaving as SqliteStorage does. Opening it brings the schema up to
// date (the schema_version table records each step, under a lock so that two servers starting together
// migrate once); a database from a newer server is refused. Each thread borrows its own connection from a
// pool. Write transactions are SERIALIZABLE and run again, a bounded number of times after a short
// random pause, when PostgreSQL reports that a concurrent one got in first; reads see one snapshot.
class PgStorage : public Storage {
public:
    // Connects with a libpq connection string (which may hold a password; no message repeats it).
    explicit PgStorage(const std::string& connectionString);
    ~PgStorage() override;

    // The schema steps in order, as SqliteStorage::migrations() for SQLite; step i (from 1) takes the
    // database from version i-1 to i.
    static const std::vector<std::string>& migrations();
    // How many times a write transaction runs at most before the conflict is reported as a StorageError.
    static constexpr int kAttempts = 40;

    std::string backend() const override { return "postgres"; }
    int schemaVersion() override;
    void transaction(TransactionKind kind, const std::function<void(SqlSession&)>& body) override;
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
    // A pooled connection, given back when the lease ends unless the server went away under it.
    class Lease {
    public:
        Lease(PgStorage& owner, std::unique_ptr<PgConnection> connection);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        PgConnection* operator->() const { return connection_.get(); }
        PgConnection& operator*() const { return *connection_; }

    private:
        PgStorage& owner_;
        std::unique_ptr<PgConnection> connection_;
    };

    Lease acquire();
    void migrate();
    // Runs the body until it counts, in the mode given, a bounded number of times.
    void run(PgConnection::Mode mode, const std::function<void(SqlSession&)>& body);
    // Runs the body once; false when it must run again (a conflict, or a connection lost before COMMIT).
    bool attempt(PgConnection::Mode mode, const std::function<void(SqlSession&)>& body);
    // What a body of one statement computes: run on its own, with no transaction around it (which a single
    // statement does not need), or in a serializable one. Results of a run that did not count are dropped.
    template <typename Body>
    auto single(Body&& body);
    template <typename Body>
    auto write(Body&& body);
    std::optional<UserRecord> findUser(const std::string& where, const std::string& key);
    bool updateUser(const std::string& sql, std::int64_t id, const std::string& value);

    std::string connectionString_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace api
