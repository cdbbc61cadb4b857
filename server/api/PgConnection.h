#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pqxx/connection>
#include <pqxx/result>
#include <pqxx/transaction_base>

namespace api {

// One connection to a PostgreSQL server and the statements it prepared, kept for reuse. Used by one
// thread at a time (PgStorage hands connections out from a pool). Every failure comes out as a
// StorageError; the connection remembers what the failure means for the open transaction (run it again,
// or give up), since a body may catch the error and PostgreSQL would then quietly roll back on COMMIT.
// The connection string may hold a password, so no message of this class repeats it.
class PgConnection {
public:
    enum class Mode {
        Serializable,   // a write transaction: as if every one ran after the other
        Snapshot,       // a read-only transaction on one consistent snapshot
        ReadCommitted,  // schema changes under a lock: each statement sees what committed before it
        Single,         // one statement on its own, its own transaction: a third of the round trips
    };
    // What the last failure inside the open transaction means.
    enum class Failure { None, Retry, Fatal };

    explicit PgConnection(const std::string& connectionString);
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;
    ~PgConnection();

    void begin(Mode mode);
    // Commits, unless a statement failed inside the transaction: then it rolls back and throws.
    void commit();
    // Safe to call at any time; does nothing without an open transaction.
    void rollback() noexcept;

    // Statements without parameters, several at once (schema steps), inside the open transaction.
    void exec(const std::string& sql);
    // One statement whose $N parameters are the values (index N-1; nullopt is NULL), inside the open
    // transaction. The statement is prepared on this connection the first time its text is seen.
    pqxx::result execute(const std::string& sql, const std::vector<std::optional<std::string>>& values);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const { return changes_; }

    Failure failure() const { return failure_; }
    // True once the server went away; such a connection is not given back to the pool.
    bool broken() const { return broken_; }
    // Whether the server said something to, or hung up on, a connection that asked nothing: it ended the
    // session (a restart, a terminated backend), so the connection is of no more use.
    bool closedWhileIdle() const;

private:
    struct Prepared {
        std::string name;
        bool changesRows = false;  // an INSERT, UPDATE or DELETE
    };

    [[noreturn]] void fail(const std::exception& error);

    std::unique_ptr<pqxx::connection> connection_;
    std::unique_ptr<pqxx::transaction_base> transaction_;
    std::unordered_map<std::string, Prepared> prepared_;  // by the statement's text
    std::int64_t changes_ = 0;
    Mode mode_ = Mode::Serializable;
    int statements_ = 0;  // run in the open transaction
    Failure failure_ = Failure::None;
    bool broken_ = false;
};

}  // namespace api
