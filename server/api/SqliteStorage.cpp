#include "server/api/SqliteStorage.h"

#include <algorithm>
#include <map>

#include "server/api/ApiAppInfoCache.h"
#include "server/api/SqliteSession.h"
#include "server/api/StorageError.h"
#include "server/api/UserRows.h"

namespace api {
namespace {

// Rolls back unless committed, so an exception never leaves a transaction open on a pooled connection.
class Transaction {
public:
    explicit Transaction(SqliteConnection& connection, bool write = true) : connection_(connection) {
        connection_.run(write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (!done_) {
            try {
                connection_.run("ROLLBACK");
            } catch (const StorageError&) {
                // The connection already rolled back on its own.
            }
        }
    }
    void commit() {
        connection_.run("COMMIT");
        done_ = true;
    }

private:
    SqliteConnection& connection_;
    bool done_ = false;
};

// The players of a deal record (NEW in a trigger) into deal_players. Records are whatever the room server
// sent: a text that is not JSON, a record without players or a row without a user id adds nothing and never
// fails the write. The game's own summary ("kind": "game") lists the players too, but is no deal. The record
// is read twice (checked, then its top-level keys walked once), since every JSON function call site would
// parse it anew.
std::string seatIndexInsert() {
    const std::string user = "CAST(CASE WHEN p.type = 'object' THEN json_extract(p.value, '$.userId') END AS INTEGER)";
    return "INSERT OR IGNORE INTO deal_players (deal_id, table_id, game_id, user_id, created_at) "
           "SELECT NEW.deal_id, NEW.table_id, COALESCE(top.game, NEW.deal_id), " +
           user +
           ", NEW.created_at FROM "
           "(SELECT MAX(CASE WHEN key = 'gameId' THEN CAST(value AS TEXT) END) AS game,"
           " MAX(CASE WHEN key = 'kind' THEN value END) AS kind,"
           " MAX(CASE WHEN key = 'players' AND type = 'array' THEN value END) AS players"
           " FROM json_each(CASE WHEN json_valid(NEW.record) THEN NEW.record ELSE '{}' END)) AS top,"
           " json_each(COALESCE(top.players, '[]')) AS p WHERE top.kind IS NOT 'game' AND " +
           user + " > 0;";
}

}  // namespace

const std::vector<std::string>& SqliteStorage::migrations() {
    static const std::vector<std::string> steps = {
        // 1: accounts.
        "CREATE TABLE users ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " name TEXT NOT NULL,"
        " email TEXT NOT NULL COLLATE NOCASE UNIQUE,"
        " mobile TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL,"
        " state TEXT NOT NULL DEFAULT '',"
        " coin_paise INTEGER NOT NULL DEFAULT 0,"
        " deposit_paise INTEGER NOT NULL DEFAULT 0,"
        " bonus_paise INTEGER NOT NULL DEFAULT 0,"
        " r_code TEXT NOT NULL UNIQUE,"
        " parent_id INTEGER NOT NULL DEFAULT 0,"
        " first_payment INTEGER NOT NULL DEFAULT 0,"
        " status INTEGER NOT NULL DEFAULT 1,"
        " online INTEGER NOT NULL DEFAULT 0,"
        " last_seen INTEGER NOT NULL DEFAULT 0,"
        " fcm_token TEXT NOT NULL DEFAULT '',"
        " icard_verify INTEGER NOT NULL DEFAULT 0,"
        " bank_verify INTEGER NOT NULL DEFAULT 0,"
        " aadhar_verification INTEGER NOT NULL DEFAULT 0,"
        " pan_number TEXT NOT NULL DEFAULT '',"
        " aadhar_number TEXT NOT NULL DEFAULT '',"
        " kyc_name TEXT NOT NULL DEFAULT '',"
        " account_name TEXT NOT NULL DEFAULT '',"
        " account_number TEXT NOT NULL DEFAULT '',"
        " ifsc TEXT NOT NULL DEFAULT '',"
        " bank_document TEXT NOT NULL DEFAULT '0',"
        " icard_document TEXT NOT NULL DEFAULT '0',"
        " mobile_v INTEGER NOT NULL DEFAULT 0,"
        " email_v INTEGER NOT NULL DEFAULT 0,"
        " prime INTEGER NOT NULL DEFAULT 0,"
        " image TEXT NOT NULL DEFAULT '',"
        " created_at INTEGER NOT NULL DEFAULT 0);",
        // 2: what the app is told about itself, and the table offers of the lobby.
        "CREATE TABLE app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO app_settings (key, value) VALUES ('app_version', '1.0'), ('app_url', ''), ('update_pop', '0');"
        "CREATE TABLE pre_rooms ("
        " id INTEGER PRIMARY KEY,"
        " game_type INTEGER NOT NULL,"
        " game_veriant INTEGER NOT NULL,"
        " veriant_type INTEGER NOT NULL,"
        " price_paise INTEGER NOT NULL,"
        " max_player INTEGER NOT NULL,"
        " number_of_player INTEGER NOT NULL DEFAULT 0,"
        " active INTEGER NOT NULL DEFAULT 1,"
        " sort_order INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO pre_rooms (id, game_type, game_veriant, veriant_type, price_paise, max_player, sort_order) VALUES"
        " (1, 1, 1, 0, 50, 2, 1), (2, 1, 1, 0, 50, 6, 2), (3, 1, 2, 2, 1000, 2, 3),"
        " (4, 1, 3, 101, 2500, 6, 4), (5, 1, 3, 201, 5000, 6, 5);",
        // 3: money at the tables. The ledger has a row for every change of a balance (user_id 0 is the
        // platform's account, which the fees go to); the balances that existed before it open it, so each
        // user's ledger adds up to their balance. Holds reserve stakes for a deal until it is settled; a
        // settled deal keeps its record for the score boards and the hand history.
        "CREATE TABLE ledger ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL,"
        " amount_paise INTEGER NOT NULL,"
        " kind TEXT NOT NULL,"
        " deal_id TEXT NOT NULL DEFAULT '',"
        " balance_after INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL);"
        "CREATE INDEX ledger_by_user ON ledger (user_id, id);"
        "CREATE INDEX ledger_by_deal ON ledger (deal_id) WHERE deal_id <> '';"
        "INSERT INTO ledger (user_id, amount_paise, kind, balance_after, created_at)"
        " SELECT id, coin_paise, 'opening', coin_paise, CAST(strftime('%s', 'now') AS INTEGER) FROM users"
        " WHERE coin_paise <> 0 ORDER BY id;"
        "CREATE TABLE platform_account ("
        " id INTEGER PRIMARY KEY CHECK (id = 0),"
        " balance_paise INTEGER NOT NULL CHECK (balance_paise >= 0));"
        "INSERT INTO platform_account (id, balance_paise) VALUES (0, 0);"
        "CREATE TABLE holds ("
        " deal_id TEXT NOT NULL,"
        " user_id INTEGER NOT NULL REFERENCES users (id),"
        " amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),"
        " created_at INTEGER NOT NULL,"
        " PRIMARY KEY (deal_id, user_id));"
        "CREATE INDEX holds_by_user ON holds (user_id);"
        "CREATE TABLE deals ("
        " deal_id TEXT PRIMARY KEY,"
        " table_id TEXT NOT NULL,"
        " record TEXT NOT NULL,"
        " fee_paise INTEGER NOT NULL CHECK (fee_paise >= 0),"
        " created_at INTEGER NOT NULL);"
        "CREATE INDEX deals_by_table ON deals (table_id, created_at);"
        // The guarded updates keep balances at zero or above; these make any other write that would not fail.
        "CREATE TRIGGER users_coin_not_negative BEFORE UPDATE OF coin_paise ON users WHEN NEW.coin_paise < 0"
        " BEGIN SELECT RAISE(ABORT, 'a balance may not go below zero'); END;"
        "CREATE TRIGGER users_coin_not_negative_insert BEFORE INSERT ON users WHEN NEW.coin_paise < 0"
        " BEGIN SELECT RAISE(ABORT, 'a balance may not go below zero'); END;",
        // 4: who sat in which deal (kept from the records by triggers, so a score board finds a player's game
        // without reading every record of a busy table), complaints, and table offers the operator edits.
        // The offers of step 2, when nobody changed them, make way for those of the offers file.
        "CREATE TABLE deal_players ("
        " deal_id TEXT NOT NULL,"
        " table_id TEXT NOT NULL,"
        " game_id TEXT NOT NULL,"
        " user_id INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL,"
        " PRIMARY KEY (deal_id, user_id)) WITHOUT ROWID;"
        "CREATE INDEX deal_players_by_user ON deal_players (table_id, user_id, created_at);"
        "CREATE INDEX deal_players_by_game ON deal_players (table_id, game_id);"
        "CREATE TRIGGER deals_players_insert AFTER INSERT ON deals BEGIN " +
            seatIndexInsert() +
            " END;"
            "CREATE TRIGGER deals_players_update AFTER UPDATE OF record, table_id ON deals BEGIN"
            " DELETE FROM deal_players WHERE deal_id = OLD.deal_id; " +
            seatIndexInsert() +
            " END;"
            "CREATE TRIGGER deals_players_delete AFTER DELETE ON deals BEGIN"
            " DELETE FROM deal_players WHERE deal_id = OLD.deal_id; END;" +
            // The records stored before the index: each one rewritten as it is goes through the trigger above.
            "UPDATE deals SET record = record;"
            "CREATE TABLE reports ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " kind TEXT NOT NULL CHECK (kind IN ('player', 'game')),"
            " user_id INTEGER NOT NULL,"
            " game_id TEXT NOT NULL,"
            " table_id TEXT NOT NULL,"
            " round INTEGER NOT NULL,"
            " player_ids TEXT NOT NULL,"
            " message TEXT NOT NULL,"
            " created_at INTEGER NOT NULL);"
            "CREATE INDEX reports_by_user ON reports (user_id, created_at);"
            "INSERT INTO app_settings (key, value) SELECT 'pre_rooms_seeded', CASE WHEN"
            " (SELECT COUNT(*) FROM pre_rooms) = 5 AND (SELECT COUNT(*) FROM pre_rooms WHERE active = 1 AND"
            " (id, game_type, game_veriant, veriant_type, price_paise, max_player, sort_order) IN (VALUES"
            " (1, 1, 1, 0, 50, 2, 1), (2, 1, 1, 0, 50, 6, 2), (3, 1, 2, 2, 1000, 2, 3),"
            " (4, 1, 3, 101, 2500, 6, 4), (5, 1, 3, 201, 5000, 6, 5))) = 5 THEN '0' ELSE '1' END;"
            "DELETE FROM pre_rooms WHERE (SELECT value FROM app_settings WHERE key = 'pre_rooms_seeded') = '0';",
        // 5: a deal of a longer game (or a practice deal) keeps its record with no money moved; such a row
        // is not a settlement, so its id can never pass for a settled game.
        "ALTER TABLE deals ADD COLUMN settled INTEGER NOT NULL DEFAULT 1 CHECK (settled IN (0, 1));",
        // 6: the player's account and wallet. One-time passwords (only their hash is kept) and the password
        // resets they unlock; KYC documents (kept in files named by the server, never by a request);
        // deposits made on the payment page, coupons and their uses; withdrawals, whose amount is held
        // (hold id "withdrawal-<id>") until an operator marks them paid or refused; the referral bonus,
        // paid once per new player.
        "CREATE TABLE otps ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL DEFAULT 0,"
        " kind TEXT NOT NULL,"
        " destination TEXT NOT NULL,"
        " purpose TEXT NOT NULL,"
        " code_hash TEXT NOT NULL,"
        " tries INTEGER NOT NULL DEFAULT 0,"
        " verified_at INTEGER NOT NULL DEFAULT 0,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL);"
        "CREATE INDEX otps_by_destination ON otps (destination, created_at);"
        "CREATE INDEX otps_by_user ON otps (user_id, created_at) WHERE user_id <> 0;"
        "CREATE TABLE password_resets ("
        " token_hash TEXT PRIMARY KEY,"
        " user_id INTEGER NOT NULL,"
        " otp_id INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL,"
        " used_at INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE kyc_documents ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL,"
        " type TEXT NOT NULL,"
        " file_name TEXT NOT NULL UNIQUE,"
        " content_type TEXT NOT NULL,"
        " size_bytes INTEGER NOT NULL,"
        " state INTEGER NOT NULL DEFAULT 2,"
        " created_at INTEGER NOT NULL,"
        " reviewed_at INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX kyc_documents_by_user ON kyc_documents (user_id, type, id);"
        "ALTER TABLE users ADD COLUMN bank_name TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE users ADD COLUMN referable INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE users ADD COLUMN parent_register INTEGER NOT NULL DEFAULT 0;"
        "CREATE TABLE payments ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL,"
        " amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),"
        " coupon TEXT NOT NULL DEFAULT '',"
        " bonus_paise INTEGER NOT NULL DEFAULT 0,"
        " referable INTEGER NOT NULL DEFAULT 0,"
        " state TEXT NOT NULL DEFAULT 'open',"
        " form_token_hash TEXT NOT NULL UNIQUE,"
        " created_at INTEGER NOT NULL,"
        " paid_at INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX payments_by_user ON payments (user_id, id);"
        "CREATE TABLE coupons ("
        " code TEXT PRIMARY KEY,"
        " bonus_percent INTEGER NOT NULL DEFAULT 0,"
        " bonus_paise INTEGER NOT NULL DEFAULT 0,"
        " max_bonus_paise INTEGER NOT NULL DEFAULT 0,"
        " min_deposit_paise INTEGER NOT NULL DEFAULT 0,"
        " active INTEGER NOT NULL DEFAULT 1,"
        " expires_at INTEGER NOT NULL DEFAULT 0,"
        " created_at INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE coupon_uses ("
        " code TEXT NOT NULL,"
        " user_id INTEGER NOT NULL,"
        " payment_id INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL,"
        " PRIMARY KEY (code, user_id));"
        "CREATE TABLE withdrawals ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " user_id INTEGER NOT NULL,"
        " amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),"
        " account_name TEXT NOT NULL,"
        " account_number TEXT NOT NULL,"
        " ifsc TEXT NOT NULL,"
        " state TEXT NOT NULL DEFAULT 'pending',"
        " note TEXT NOT NULL DEFAULT '',"
        " created_at INTEGER NOT NULL,"
        " decided_at INTEGER NOT NULL DEFAULT 0);"
        "CREATE UNIQUE INDEX withdrawals_one_pending ON withdrawals (user_id) WHERE state = 'pending';"
        "CREATE INDEX withdrawals_by_state ON withdrawals (state, id);"
        "CREATE TABLE referral_bonuses ("
        " user_id INTEGER PRIMARY KEY,"
        " parent_id INTEGER NOT NULL,"
        " paise INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL);",
        // 7: signed-in sessions, which log-out and password changes end.
        "CREATE TABLE api_sessions ("
        " id TEXT PRIMARY KEY,"
        " user_id INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL,"
        " ends_at INTEGER NOT NULL);"
        "CREATE INDEX api_sessions_by_user ON api_sessions (user_id);"
        "CREATE INDEX api_sessions_by_end ON api_sessions (ends_at);",
    };
    return steps;
}

SqliteStorage::Lease::Lease(SqliteStorage& owner, std::unique_ptr<SqliteConnection> connection)
    : owner_(owner), connection_(std::move(connection)) {}

SqliteStorage::Lease::~Lease() {
    // Locals are destroyed in reverse order, so a Query or Transaction declared after the lease is
    // already reset or rolled back when the connection becomes idle. The storage must outlive its
    // leases.
    std::lock_guard lock(owner_.mutex_);
    owner_.idle_.push_back(std::move(connection_));
}

SqliteStorage::SqliteStorage(const std::string& path) : path_(path) { migrate(); }

SqliteStorage::~SqliteStorage() = default;

SqliteStorage::Lease SqliteStorage::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            // The Lease is built straight in the caller's variable, so no temporary is destroyed
            // here, whose destructor would lock the mutex that is already held.
            return Lease(*this, std::move(connection));
        }
    }
    // Opened outside the lock, so other threads can go on taking and returning connections
    // meanwhile.
    return Lease(*this, std::make_unique<SqliteConnection>(path_));
}

void SqliteStorage::migrate() {
    auto db = acquire();
    db->exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto& steps = migrations();
    // schemaVersion leases a second connection, as db is still in use. It sees the schema_version
    // table because the CREATE above ran outside a transaction and is already committed.
    const int current = schemaVersion();
    if (current > static_cast<int>(steps.size()))
        throw StorageError("the database " + path_ + " has schema version " + std::to_string(current) +
                           ", newer than this server knows (" + std::to_string(steps.size()) + ")");
    // Each step is committed together with its version row, so a failure leaves the database at
    // the last finished version and the next start goes on from there. A database at version 1
    // with three steps runs steps[1] and steps[2], reaching versions 2 and 3.
    for (int version = current + 1; version <= static_cast<int>(steps.size()); ++version) {
        Transaction transaction(*db);
        // exec rather than query: a step may hold several statements, and query prepares just the
        // first one of a text.
        db->exec(steps[static_cast<std::size_t>(version - 1)]);
        db->query("INSERT INTO schema_version (version) VALUES (?1)").bind(1, std::int64_t{version}).step();
        transaction.commit();
    }
}

void SqliteStorage::transaction(TransactionKind kind, const std::function<void(SqlSession&)>& body) {
    auto db = acquire();
    // IMMEDIATE takes the write lock at the start, so a write transaction never fails half-way on
    // another's lock and never needs to run its body again.
    Transaction transaction(*db, kind == TransactionKind::Write);
    // A read transaction only reads, here as on PostgreSQL (whose READ ONLY transaction refuses a write). The
    // session checks each statement rather than switching the connection's query_only on and off: setting a
    // pragma expires every kept statement, so each read would compile all its statements anew.
    SqliteSession session(*db, kind == TransactionKind::Read);
    body(session);
    if (session.failed()) throw StorageError("a statement of the transaction failed");
    transaction.commit();
}

int SqliteStorage::schemaVersion() {
    auto db = acquire();
    auto query = db->query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    query.step();
    return static_cast<int>(query.integer(0));
}

std::optional<UserRecord> SqliteStorage::findUser(const std::string& where, const std::string& key) {
    auto db = acquire();
    auto query = db->query("SELECT " + UserRows::columns() + " FROM users WHERE " + where);
    query.bind(1, key);
    if (!query.step()) return std::nullopt;
    return UserRows::read(query);
}

std::optional<UserRecord> SqliteStorage::findUserById(std::int64_t id) {
    static const std::string sql = "SELECT " + UserRows::columns() + " FROM users WHERE id = ?1";
    auto db = acquire();
    auto query = db->query(sql);
    query.bind(1, id);
    if (!query.step()) return std::nullopt;
    return UserRows::read(query);
}

// The email column is NOCASE, so ASCII case does not matter in an email. If a login equals one
// user's email and another's mobile, the lower id wins, which keeps the result the same each time.
std::optional<UserRecord> SqliteStorage::findUserByLogin(const std::string& login) {
    return findUser("email = ?1 OR mobile = ?1 ORDER BY id LIMIT 1", login);
}

bool SqliteStorage::emailTaken(const std::string& email) {
    auto db = acquire();
    auto query = db->query("SELECT 1 FROM users WHERE email = ?1");
    return query.bind(1, email).step();
}

bool SqliteStorage::mobileTaken(const std::string& mobile) {
    auto db = acquire();
    auto query = db->query("SELECT 1 FROM users WHERE mobile = ?1");
    return query.bind(1, mobile).step();
}

std::optional<std::int64_t> SqliteStorage::findUserIdByReferralCode(const std::string& code) {
    auto db = acquire();
    auto query = db->query("SELECT id FROM users WHERE r_code = ?1");
    if (!query.bind(1, code).step()) return std::nullopt;
    return query.integer(0);
}

Storage::CreateResult SqliteStorage::createUser(const NewUser& user) {
    auto db = acquire();
    Transaction transaction(*db);
    // Checked inside the write transaction so two sign-ups with the same address cannot both pass.
    if (db->query("SELECT 1 FROM users WHERE email = ?1").bind(1, user.email).step())
        return {CreateOutcome::EmailTaken, 0};
    if (db->query("SELECT 1 FROM users WHERE mobile = ?1").bind(1, user.mobile).step())
        return {CreateOutcome::MobileTaken, 0};
    {
        auto insert = db->query(
            "INSERT INTO users (name, email, mobile, password_hash, r_code, parent_id, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.bind(1, user.name).bind(2, user.email).bind(3, user.mobile).bind(4, user.passwordHash);
        insert.bind(5, user.referralCode).bind(6, user.parentId).bind(7, user.createdAt);
        insert.step();
        // Email and mobile were found free under this same write lock, so the UNIQUE column that
        // can still clash is r_code. Returning here rolls back, and the caller may try again with
        // another code.
        if (insert.constraintFailed()) return {CreateOutcome::ReferralCodeTaken, 0};
    }
    auto id = db->query("SELECT last_insert_rowid()");
    id.step();
    const auto newId = id.integer(0);
    transaction.commit();
    return {CreateOutcome::Created, newId};
}

// sql takes the value as ?1 and the id as ?2. The result tells whether the id exists: an UPDATE
// counts a matched row even if its value stays the same, and an unknown id counts none.
bool SqliteStorage::updateUser(const std::string& sql, std::int64_t id, const std::string& value) {
    auto db = acquire();
    {
        auto query = db->query(sql);
        query.bind(1, value).bind(2, id).step();
    }
    return db->changes() > 0;
}

bool SqliteStorage::updatePasswordHash(std::int64_t id, const std::string& hash) {
    return updateUser("UPDATE users SET password_hash = ?1 WHERE id = ?2", id, hash);
}

bool SqliteStorage::updateFcmToken(std::int64_t id, const std::string& token) {
    return updateUser("UPDATE users SET fcm_token = ?1 WHERE id = ?2", id, token);
}

bool SqliteStorage::updateOnlineStatus(std::int64_t id, bool online, std::int64_t at) {
    auto db = acquire();
    {
        auto query = db->query("UPDATE users SET online = ?1, last_seen = ?2 WHERE id = ?3");
        query.bind(1, std::int64_t{online ? 1 : 0}).bind(2, at).bind(3, id).step();
    }
    return db->changes() > 0;
}

// An inactive user counts as having nothing to spend in reserve. settle does not look at the
// status, so a deal already under way can still be settled.
bool SqliteStorage::setUserActive(std::int64_t id, bool active) {
    auto db = acquire();
    {
        auto query = db->query("UPDATE users SET status = ?1 WHERE id = ?2");
        query.bind(1, std::int64_t{active ? 1 : 0}).bind(2, id).step();
    }
    return db->changes() > 0;
}

Storage::AppInfo SqliteStorage::appInfo() {
    AppInfo info;
    transaction(TransactionKind::Read, [&](SqlSession& session) { info = ApiAppInfoCache::read(session); });
    return info;
}

void SqliteStorage::setAppSetting(const std::string& key, const std::string& value) {
    auto db = acquire();
    db->query("INSERT INTO app_settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2")
        .bind(1, key)
        .bind(2, value)
        .step();
    noteAppSettingChange();
}

std::vector<PreRoom> SqliteStorage::preRooms() {
    auto db = acquire();
    auto query = db->query(
        "SELECT id, game_type, game_veriant, veriant_type, price_paise, max_player, number_of_player "
        "FROM pre_rooms WHERE active = 1 ORDER BY sort_order, id");
    std::vector<PreRoom> rooms;
    while (query.step()) {
        PreRoom room;
        room.id = query.integer(0);
        room.gameType = static_cast<int>(query.integer(1));
        room.gameVeriant = static_cast<int>(query.integer(2));
        room.veriantType = static_cast<int>(query.integer(3));
        room.pricePaise = query.integer(4);
        room.maxPlayer = static_cast<int>(query.integer(5));
        room.numberOfPlayer = static_cast<int>(query.integer(6));
        rooms.push_back(room);
    }
    return rooms;
}

// ---- money at the tables ---------------------------------------------------------------------------

namespace {

// Sums a user's stakes on hold in deals other than exceptDeal. With 300 held in deal A and 200 in
// deal B, settling A gets 200, as A's own stake is about to be released. The sum yields a row even
// without holds, so the result of step needs no check.
std::int64_t heldPaise(SqliteConnection& db, std::int64_t userId, const std::string& exceptDeal) {
    static const std::string sql =
        "SELECT COALESCE(SUM(amount_paise), 0) FROM holds WHERE user_id = ?1 AND deal_id <> ?2";
    auto query = db.query(sql);
    query.bind(1, userId).bind(2, exceptDeal).step();
    return query.integer(0);
}

// To be called in the transaction that changed the balance, with the signed change and the balance
// after it; otherwise the ledger could stop adding up to the balance.
void writeLedger(SqliteConnection& db, std::int64_t userId, std::int64_t paise, const std::string& kind,
                 const std::string& dealId, std::int64_t balanceAfter, std::int64_t at) {
    static const std::string sql =
        "INSERT INTO ledger (user_id, amount_paise, kind, deal_id, balance_after, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    db.query(sql).bind(1, userId).bind(2, paise).bind(3, kind).bind(4, dealId).bind(5, balanceAfter).bind(6, at).step();
}

// The row in deals is the mark of a settled deal. reserve and settle both ask for it first, inside
// their transaction.
bool dealSettled(SqliteConnection& db, const std::string& dealId) {
    return db.query("SELECT 1 FROM deals WHERE deal_id = ?1").bind(1, dealId).step();
}

}  // namespace

bool SqliteStorage::applyChange(SqliteConnection& db, std::int64_t userId, std::int64_t paise, const std::string& kind,
                                const std::string& exceptDeal, const std::string& dealId, std::int64_t at) {
    const auto held = heldPaise(db, userId, exceptDeal);
    // One guarded statement rather than read-then-write: the check and the change cannot drift apart.
    // The deposited part, and then the bonus part, are cut to what the new balance leaves for them, as
    // LedgerWriter cuts them: a bonus part left standing after a loss would hide later winnings from a
    // withdrawal, the winnings being the balance less both parts.
    static const std::string sql =
        "UPDATE users SET coin_paise = coin_paise + ?1, deposit_paise = MIN(deposit_paise, coin_paise + ?1), "
        "bonus_paise = MIN(bonus_paise, coin_paise + ?1 - MIN(deposit_paise, coin_paise + ?1)) "
        "WHERE id = ?2 AND coin_paise + ?1 >= 0 AND coin_paise + ?1 >= ?3 RETURNING coin_paise";
    auto update = db.query(sql);
    update.bind(1, paise).bind(2, userId).bind(3, held);
    if (!update.step()) return false;
    const auto balanceAfter = update.integer(0);
    while (update.step()) {
    }
    writeLedger(db, userId, paise, kind, dealId, balanceAfter, at);
    return true;
}

std::optional<Storage::Balance> SqliteStorage::balance(std::int64_t userId) {
    auto db = acquire();
    // Balance and holds come from one statement, so both belong to the same moment even while a
    // deal is being settled.
    static const std::string sql =
        "SELECT coin_paise, (SELECT COALESCE(SUM(amount_paise), 0) FROM holds WHERE user_id = users.id) "
        "FROM users WHERE id = ?1";
    auto query = db->query(sql);
    if (!query.bind(1, userId).step()) return std::nullopt;
    return Balance{query.integer(0), query.integer(1)};
}

bool SqliteStorage::changeBalance(std::int64_t userId, std::int64_t paise, const std::string& kind,
                                  const std::string& dealId, std::int64_t at) {
    auto db = acquire();
    Transaction transaction(*db);
    if (!applyChange(*db, userId, paise, kind, "", dealId, at)) return false;
    transaction.commit();
    return true;
}

// Holds the stakes of all players or of none. Balances stay as they are; a hold only lowers what
// is left to spend. Repeating the call with the same stakes changes nothing. Each user may appear
// only once in holds.
Storage::ReserveResult SqliteStorage::reserve(const std::string& dealId, const std::vector<Amount>& holds,
                                              std::int64_t at) {
    auto db = acquire();
    // IMMEDIATE: the spendable balances read below cannot change before the holds are written.
    Transaction transaction(*db);
    if (dealSettled(*db, dealId)) return {ReserveOutcome::AlreadySettled, {}};
    std::vector<Amount> existing;
    {
        auto query = db->query("SELECT user_id, amount_paise FROM holds WHERE deal_id = ?1 ORDER BY user_id");
        query.bind(1, dealId);
        while (query.step()) existing.push_back({query.integer(0), query.integer(1)});
    }
    if (!existing.empty()) {
        // The stored rows come sorted by user_id, so the wanted ones are sorted too and the order
        // of the request does not matter: 7 with 500 and 3 with 200 equals the stored 3 with 200
        // and 7 with 500. Another amount, or a user more or less, is a Conflict.
        auto wanted = holds;
        std::sort(wanted.begin(), wanted.end(), [](const Amount& a, const Amount& b) { return a.userId < b.userId; });
        const bool same =
            std::equal(wanted.begin(), wanted.end(), existing.begin(), existing.end(),
                       [](const Amount& a, const Amount& b) { return a.userId == b.userId && a.paise == b.paise; });
        return {same ? ReserveOutcome::AlreadyReserved : ReserveOutcome::Conflict, {}};
    }
    ReserveResult result;
    for (const auto& hold : holds) {
        static const std::string sql = "SELECT coin_paise, status FROM users WHERE id = ?1";
        auto query = db->query(sql);
        // Stays 0 for an unknown or inactive user, who is then refused like one without money. A
        // balance of 1000 with 600 held in other deals gives 400: a stake of 400 passes, one of
        // 500 is refused and reported with 400. The loop goes on after a refusal, so the result
        // lists everyone who falls short.
        std::int64_t spendable = 0;
        if (query.bind(1, hold.userId).step() && query.integer(1) == 1)
            spendable = query.integer(0) - heldPaise(*db, hold.userId, dealId);
        if (spendable < hold.paise) result.refused.push_back({hold.userId, std::max<std::int64_t>(spendable, 0)});
    }
    if (!result.refused.empty()) {
        result.outcome = ReserveOutcome::Refused;
        return result;
    }
    for (const auto& hold : holds) {
        static const std::string sql =
            "INSERT INTO holds (deal_id, user_id, amount_paise, created_at) VALUES (?1, ?2, ?3, ?4)";
        db->query(sql).bind(1, dealId).bind(2, hold.userId).bind(3, hold.paise).bind(4, at).step();
    }
    transaction.commit();
    return result;
}

namespace {

// What each user holds under the settlement's hold ids, summed over them.
std::map<std::int64_t, std::int64_t> heldUnder(SqliteConnection& db, const std::vector<std::string>& holdIds) {
    std::map<std::int64_t, std::int64_t> held;
    for (const auto& holdId : holdIds) {
        auto query = db.query("SELECT user_id, amount_paise FROM holds WHERE deal_id = ?1");
        query.bind(1, holdId);
        while (query.step()) held[query.integer(0)] += query.integer(1);
    }
    return held;
}

void bookFee(SqliteConnection& db, const Storage::DealSettlement& deal) {
    if (deal.feePaise == 0) return;
    auto update =
        db.query("UPDATE platform_account SET balance_paise = balance_paise + ?1 WHERE id = 0 RETURNING balance_paise");
    update.bind(1, deal.feePaise);
    if (!update.step()) throw StorageError("the platform account is missing");
    const auto balanceAfter = update.integer(0);
    while (update.step()) {
    }
    writeLedger(db, Storage::kPlatformAccount, deal.feePaise, "fee", deal.dealId, balanceAfter, deal.at);
}

}  // namespace

Storage::SettleResult SqliteStorage::settle(const DealSettlement& deal) {
    auto db = acquire();
    Transaction transaction(*db);
    // Checked inside the write transaction, so two settles of one deal racing each other apply it once.
    {
        auto existing = db->query("SELECT settled FROM deals WHERE deal_id = ?1");
        if (existing.bind(1, deal.dealId).step())
            return {existing.integer(0) == 1 ? SettleOutcome::AlreadySettled : SettleOutcome::Recorded, 0};
    }
    const auto holdIds = deal.holdIds.empty() ? std::vector<std::string>{deal.dealId} : deal.holdIds;
    const auto held = heldUnder(*db, holdIds);
    // Checked before anything is written: a change without a stake behind it, or a loss beyond the
    // stake, means the table and the money disagree about who played.
    for (const auto& change : deal.changes) {
        if (!db->query("SELECT 1 FROM users WHERE id = ?1").bind(1, change.userId).step())
            return {SettleOutcome::UnknownUser, change.userId};
        const auto hold = held.find(change.userId);
        if (hold == held.end()) return {SettleOutcome::NoHold, change.userId};
        if (-change.paise > hold->second) return {SettleOutcome::ExceedsHold, change.userId};
    }
    // Released first, inside the transaction: the game's own holds do not stand in the way of its losses,
    // and a refusal below rolls the release back with everything else.
    for (const auto& holdId : holdIds) db->query("DELETE FROM holds WHERE deal_id = ?1").bind(1, holdId).step();
    for (const auto& change : deal.changes)
        if (change.paise != 0 && !applyChange(*db, change.userId, change.paise, "deal", "", deal.dealId, deal.at))
            return {SettleOutcome::Insufficient, change.userId};
    bookFee(*db, deal);
    db->query("INSERT INTO deals (deal_id, table_id, record, fee_paise, created_at) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, deal.dealId)
        .bind(2, deal.tableId)
        .bind(3, deal.record)
        .bind(4, deal.feePaise)
        .bind(5, deal.at)
        .step();
    transaction.commit();
    return {SettleOutcome::Settled, 0};
}

Storage::RecordOutcome SqliteStorage::storeRecord(const std::string& dealId, const std::string& tableId,
                                                  const std::string& record, std::int64_t at) {
    auto db = acquire();
    Transaction transaction(*db);
    if (dealSettled(*db, dealId)) return RecordOutcome::AlreadyStored;
    if (db->query("SELECT 1 FROM holds WHERE deal_id = ?1").bind(1, dealId).step()) return RecordOutcome::Held;
    static const std::string sql =
        "INSERT INTO deals (deal_id, table_id, record, fee_paise, created_at, settled) VALUES (?1, ?2, ?3, 0, ?4, 0)";
    db->query(sql).bind(1, dealId).bind(2, tableId).bind(3, record).bind(4, at).step();
    transaction.commit();
    return RecordOutcome::Stored;
}

std::int64_t SqliteStorage::platformBalance() {
    auto db = acquire();
    auto query = db->query("SELECT balance_paise FROM platform_account WHERE id = 0");
    // A missing row reads as 0 here, while settle throws when it has a fee to book.
    if (!query.step()) return 0;
    return query.integer(0);
}

// ---- score boards ------------------------------------------------------------------------------------

std::optional<std::string> SqliteStorage::newestGameOf(const std::string& tableId, std::int64_t userId) {
    auto db = acquire();
    static const std::string sql =
        "SELECT game_id FROM deal_players WHERE table_id = ?1 AND user_id = ?2 "
        "ORDER BY created_at DESC, deal_id DESC LIMIT 1";
    auto query = db->query(sql);
    if (!query.bind(1, tableId).bind(2, userId).step()) return std::nullopt;
    return query.text(0);
}

std::vector<Storage::StoredDeal> SqliteStorage::gameDeals(const std::string& tableId, const std::string& gameId) {
    auto db = acquire();
    // Found through the seat index alone (a table's own index would walk every record of a busy table); the
    // deals table's order of insertion breaks ties between deals stored in the same second.
    static const std::string sql =
        "SELECT d.deal_id, d.record, d.created_at FROM deals AS d WHERE d.deal_id IN "
        "(SELECT deal_id FROM deal_players WHERE table_id = ?1 AND game_id = ?2) ORDER BY d.created_at, d.rowid";
    auto query = db->query(sql);
    query.bind(1, tableId).bind(2, gameId);
    std::vector<StoredDeal> deals;
    while (query.step()) deals.push_back({query.text(0), query.text(1), query.integer(2)});
    return deals;
}

// ---- reports -----------------------------------------------------------------------------------------

Storage::ReportOutcome SqliteStorage::addReport(const Report& report, int limit, std::int64_t windowStart) {
    auto db = acquire();
    Transaction transaction(*db);
    {
        static const std::string sql = "SELECT COUNT(*) FROM reports WHERE user_id = ?1 AND created_at > ?2";
        auto count = db->query(sql);
        count.bind(1, report.userId).bind(2, windowStart).step();
        if (count.integer(0) >= limit) return ReportOutcome::LimitReached;
    }
    std::string players = "[";
    for (const auto id : report.playerIds) players += (players.size() > 1 ? "," : "") + std::to_string(id);
    players += "]";
    static const std::string sql =
        "INSERT INTO reports (kind, user_id, game_id, table_id, round, player_ids, message, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
    db->query(sql)
        .bind(1, report.kind)
        .bind(2, report.userId)
        .bind(3, report.gameId)
        .bind(4, report.tableId)
        .bind(5, std::int64_t{report.round})
        .bind(6, players)
        .bind(7, report.message)
        .bind(8, report.at)
        .step();
    transaction.commit();
    return ReportOutcome::Stored;
}

std::int64_t SqliteStorage::reportCount(std::int64_t userId) {
    auto db = acquire();
    auto query = db->query("SELECT COUNT(*) FROM reports WHERE user_id = ?1");
    query.bind(1, userId).step();
    return query.integer(0);
}

// ---- table offers ------------------------------------------------------------------------------------

namespace {

PreRoom readPreRoom(const SqliteConnection::Query& row) {
    PreRoom room;
    room.id = row.integer(0);
    room.gameType = static_cast<int>(row.integer(1));
    room.gameVeriant = static_cast<int>(row.integer(2));
    room.veriantType = static_cast<int>(row.integer(3));
    room.pricePaise = row.integer(4);
    room.maxPlayer = static_cast<int>(row.integer(5));
    room.numberOfPlayer = static_cast<int>(row.integer(6));
    room.active = row.integer(7) == 1;
    return room;
}

void setSeeded(SqliteConnection& db) {
    db.exec(
        "INSERT INTO app_settings (key, value) VALUES ('pre_rooms_seeded', '1') "
        "ON CONFLICT(key) DO UPDATE SET value = '1'");
}

// Inside an open transaction: the offer goes after every other and takes an id no offer had.
std::int64_t insertPreRoom(SqliteConnection& db, const PreRoom& offer) {
    auto next = db.query(
        "SELECT COALESCE(MAX(id), 0) + 1, COALESCE(MAX(sort_order), 0) + 1, "
        "COALESCE((SELECT CAST(value AS INTEGER) FROM app_settings WHERE key = 'pre_rooms_next_id'), 1) "
        "FROM pre_rooms");
    next.step();
    const auto id = std::max(next.integer(0), next.integer(2));
    const auto order = next.integer(1);
    db.query(
          "INSERT INTO pre_rooms (id, game_type, game_veriant, veriant_type, price_paise, max_player, sort_order) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, id)
        .bind(2, std::int64_t{offer.gameType})
        .bind(3, std::int64_t{offer.gameVeriant})
        .bind(4, std::int64_t{offer.veriantType})
        .bind(5, offer.pricePaise)
        .bind(6, std::int64_t{offer.maxPlayer})
        .bind(7, order)
        .step();
    db.query(
          "INSERT INTO app_settings (key, value) VALUES ('pre_rooms_next_id', ?1) "
          "ON CONFLICT(key) DO UPDATE SET value = ?1")
        .bind(1, std::to_string(id + 1))
        .step();
    return id;
}

}  // namespace

std::vector<PreRoom> SqliteStorage::allPreRooms() {
    auto db = acquire();
    auto query = db->query(
        "SELECT id, game_type, game_veriant, veriant_type, price_paise, max_player, number_of_player, active "
        "FROM pre_rooms ORDER BY sort_order, id");
    std::vector<PreRoom> rooms;
    while (query.step()) rooms.push_back(readPreRoom(query));
    return rooms;
}

bool SqliteStorage::preRoomsSeeded() {
    auto db = acquire();
    auto seeded = db->query("SELECT value FROM app_settings WHERE key = 'pre_rooms_seeded'");
    return !seeded.step() || seeded.text(0) != "0";
}

bool SqliteStorage::seedPreRooms(const std::vector<PreRoom>& offers) {
    auto db = acquire();
    Transaction transaction(*db);
    // Checked inside the write transaction, so two servers starting on one file seed it once.
    {
        auto seeded = db->query("SELECT value FROM app_settings WHERE key = 'pre_rooms_seeded'");
        if (!seeded.step() || seeded.text(0) != "0") return false;
    }
    for (const auto& offer : offers) insertPreRoom(*db, offer);
    setSeeded(*db);
    transaction.commit();
    return true;
}

std::int64_t SqliteStorage::addPreRoom(const PreRoom& offer) {
    auto db = acquire();
    Transaction transaction(*db);
    const auto id = insertPreRoom(*db, offer);
    // An operator's first offer stands for the whole list: the offers file is not read after it.
    setSeeded(*db);
    transaction.commit();
    return id;
}

bool SqliteStorage::removePreRoom(std::int64_t id) {
    auto db = acquire();
    db->query("UPDATE pre_rooms SET active = 0 WHERE id = ?1 AND active = 1").bind(1, id).step();
    return db->changes() > 0;
}

bool SqliteStorage::setPreRoomPrice(std::int64_t id, std::int64_t pricePaise) {
    auto db = acquire();
    db->query("UPDATE pre_rooms SET price_paise = ?1 WHERE id = ?2 AND active = 1")
        .bind(1, pricePaise)
        .bind(2, id)
        .step();
    return db->changes() > 0;
}

}  // namespace api
