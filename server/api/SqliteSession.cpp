/*
 * Runs statements written with $N parameters on one SQLite connection. query() translates the text
 * and wraps the connection's statement; a refused write or a failed step sets the session's failed
 * flag before it throws, so the failure stays known even if the exception is caught.
 */
#include "server/api/SqliteSession.h"

#include <cctype>

#include "server/api/SqliteConnection.h"
#include "server/api/StorageError.h"

namespace api {
namespace {

class SqliteQueryImpl : public SqlQuery::Impl {
public:
    // The flag belongs to the session, so a query must not outlive its session.
    SqliteQueryImpl(SqliteConnection& connection, const std::string& sql, bool readOnly, bool& failed)
        : query_(connection.query(sql, &SqliteSession::sqliteParameters)), failed_(failed) {
        if (readOnly && !query_.readOnly()) {
            failed_ = true;
            throw StorageError("a read transaction cannot change the database");
        }
    }

    void bind(int index, std::int64_t value) override { query_.bind(index, value); }
    void bind(int index, std::string_view value) override { query_.bind(index, value); }
    bool step() override {
        try {
            if (query_.step()) return true;
        } catch (const StorageError&) {
            failed_ = true;
            throw;
        }
        // The connection reports a refused constraint as a false step, just like the end of the
        // rows; without this check the caller would take it for success.
        if (query_.constraintFailed()) {
            failed_ = true;
            throw StorageError("a constraint of the database refused the change");
        }
        return false;
    }
    std::int64_t integer(int column) const override { return query_.integer(column); }
    std::string text(int column) const override { return query_.text(column); }
    bool isNull(int column) const override { return query_.isNull(column); }

private:
    SqliteConnection::Query query_;
    bool& failed_;
};

}  // namespace

std::string SqliteSession::sqliteParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '$' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            // Only the sign is replaced; the digits are copied by the next passes: "a = '$1' AND b
            // = $2" becomes "a = '$1' AND b = ?2".
            out += '?';
            continue;
        }
        out += c;
    }
    return out;
}

SqlQuery SqliteSession::query(const std::string& sql) {
    return SqlQuery(std::make_unique<SqliteQueryImpl>(connection_, sql, readOnly_, failed_));
}

std::int64_t SqliteSession::changes() { return connection_.changes(); }

}  // namespace api
