#include "server/api/PgConnection.h"

#include <poll.h>

#include <cctype>
#include <cstring>

#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/prepared_statement>
#include <pqxx/transaction>

#include "server/api/PgConnectionString.h"
#include "server/api/StorageError.h"

namespace api {
namespace {

// The server's own words without the DETAIL and HINT lines, which may quote the values of a row.
std::string firstLine(const char* text) {
    std::string line(text);
    const auto end = line.find('\n');
    if (end != std::string::npos) line.resize(end);
    return line;
}

// Whether the statement is an INSERT, UPDATE or DELETE, whose changed rows changes() tells (SQLite's
// sqlite3_changes() counts no others; libpq's count covers a SELECT's rows too).
bool changesRows(const std::string& sql) {
    std::string upper;
    for (const char c : sql) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto first = upper.find_first_not_of(" \t\r\n(");
    if (first == std::string::npos) return false;
    for (const char* verb : {"INSERT", "UPDATE", "DELETE"})
        if (upper.compare(first, std::strlen(verb), verb) == 0) return true;
    // A statement with common table expressions: the change, if any, is what it is for.
    if (upper.compare(first, 4, "WITH") != 0) return false;
    return upper.find("INSERT") != std::string::npos || upper.find("UPDATE") != std::string::npos ||
           upper.find("DELETE") != std::string::npos;
}

}  // namespace

PgConnection::PgConnection(const std::string& connectionString) {
    // Checked first so that libpq's own message about a string it cannot read, which may quote part of
    // it (a password among it), never reaches a log.
    if (!PgConnectionString::parses(connectionString))
        throw StorageError("the postgres setting is not a connection string libpq can read");
    try {
        connection_ = std::make_unique<pqxx::connection>(connectionString);
        // NOTICEs ("relation already exists, skipping") are no business of the server's log.
        pqxx::nontransaction setup(*connection_);
        setup.exec("SET client_min_messages = warning");
    } catch (const std::exception& error) {
        throw StorageError("cannot connect to the PostgreSQL server: " + firstLine(error.what()));
    }
}

PgConnection::~PgConnection() { rollback(); }

void PgConnection::begin(Mode mode) {
    rollback();
    failure_ = Failure::None;
    changes_ = 0;
    mode_ = mode;
    statements_ = 0;
    try {
        switch (mode) {
            case Mode::Serializable:
                transaction_ = std::make_unique<pqxx::transaction<pqxx::serializable>>(*connection_);
                // Writers take turns, as on SQLite. Left to run side by side, the money's writers (each
                // reading holds and balances and writing the ledger, the fee to the platform's one row)
                // nearly always met: under two dozen clients most runs ended in a serialisation failure,
                // a settlement took seconds and some ran out of runs. The turn is taken before the first
                // query fixes the snapshot, so each writer sees every one before it and meets none; readers
                // do not wait for it. The wait is bounded as SQLite's busy timeout bounds its own.
                transaction_->exec("SET LOCAL lock_timeout = '5s'; LOCK TABLE schema_version IN EXCLUSIVE MODE");
                break;
            case Mode::Snapshot:
                transaction_ =
                    std::make_unique<pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>>(*connection_);
                break;
            case Mode::ReadCommitted:
                transaction_ = std::make_unique<pqxx::work>(*connection_);
                break;
            case Mode::Single:
                transaction_ = std::make_unique<pqxx::nontransaction>(*connection_);
                break;
        }
    } catch (const std::exception& error) {
        transaction_.reset();
        fail(error);
    }
}

void PgConnection::commit() {
    if (!transaction_) throw StorageError("no transaction is open on the connection");
    if (failure_ != Failure::None) {
        rollback();
        throw StorageError(failure_ == Failure::Retry ? "a concurrent transaction got in first"
                                                      : "a statement of the transaction failed");
    }
    try {
        transaction_->commit();
        transaction_.reset();
    } catch (const std::exception& error) {
        transaction_.reset();
        fail(error);
    }
}

void PgConnection::rollback() noexcept {
    if (!transaction_) return;
    try {
        transaction_->abort();
    } catch (const std::exception&) {
        broken_ = true;
    }
    transaction_.reset();
}

bool PgConnection::closedWhileIdle() const {
    if (broken_ || !connection_ || !connection_->is_open()) return true;
    pollfd ready{connection_->sock(), POLLIN, 0};
    return ready.fd < 0 || ::poll(&ready, 1, 0) != 0;
}

void PgConnection::exec(const std::string& sql) {
    if (!transaction_) throw StorageError("no transaction is open on the connection");
    try {
        transaction_->exec(sql);
    } catch (const std::exception& error) {
        fail(error);
    }
}

pqxx::result PgConnection::execute(const std::string& sql, const std::vector<std::optional<std::string>>& values) {
    if (!transaction_) throw StorageError("no transaction is open on the connection");
    // Two statements without a transaction around them would not see one state of the data.
    if (mode_ == Mode::Single && ++statements_ > 1) throw StorageError("a second statement outside a transaction");
    try {
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            Prepared statement{"s" + std::to_string(prepared_.size() + 1), changesRows(sql)};
            connection_->prepare(statement.name, sql);
            found = prepared_.emplace(sql, std::move(statement)).first;
        }
        // libpqxx reads a null pointer as NULL; the values cannot hold a NUL byte (PgSession refuses them).
        std::vector<const char*> pointers;
        pointers.reserve(values.size());
        for (const auto& value : values) pointers.push_back(value ? value->c_str() : nullptr);
        auto result = transaction_->exec_prepared(found->second.name, pqxx::prepare::make_dynamic_params(pointers));
        if (found->second.changesRows) changes_ = static_cast<std::int64_t>(result.affected_rows());
        return result;
    } catch (const std::exception& error) {
        fail(error);
    }
}

void PgConnection::fail(const std::exception& error) {
    // The first failure of a transaction decides: once it failed, every later statement fails too
    // ("current transaction is aborted"), which says nothing new.
    auto failure = Failure::Fatal;
    std::string message = firstLine(error.what());
    if (dynamic_cast<const pqxx::serialization_failure*>(&error) != nullptr ||
        dynamic_cast<const pqxx::deadlock_detected*>(&error) != nullptr) {
        failure = Failure::Retry;
    } else if (dynamic_cast<const pqxx::in_doubt_error*>(&error) != nullptr) {
        // The COMMIT went out and no answer came back: the change may or may not be stored, so the body
        // must not run again, and the connection is of no more use.
        broken_ = true;
        message = "the connection to the PostgreSQL server was lost while committing";
    } else if (dynamic_cast<const pqxx::broken_connection*>(&error) != nullptr) {
        // Nothing was committed: running the body again on another connection is safe.
        broken_ = true;
        failure = Failure::Retry;
        message = "the connection to the PostgreSQL server was lost: " + message;
    } else if (connection_ && !connection_->is_open()) {
        // The server ended the session while answering (it was shut down or the session was terminated).
        broken_ = true;
        failure = Failure::Retry;
    }
    if (failure_ == Failure::None) failure_ = failure;
    throw StorageError(message);
}

}  // namespace api
