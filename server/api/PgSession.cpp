/*
 * Turns the bind, step and read calls of a query into one prepared execution on the connection.
 * Bound values are collected as text with their types; the first step writes those types into the
 * statement as casts, runs it and keeps the whole result, and later steps only move through its
 * rows. The column readers take their text from the current row and convert it on demand. Values
 * must therefore be bound before the first step, and a query that is never stepped never reaches
 * the server.
 */
#include "server/api/PgSession.h"

#include <cctype>
#include <limits>
#include <optional>

#include <pqxx/result>

#include "server/api/PgConnection.h"
#include "server/api/StorageError.h"

namespace api {
namespace {

// Parameters are numbered from 1 and, as in SQLite, at most 999 of them.
constexpr int kMostParameters = 999;

class PgQueryImpl : public SqlQuery::Impl {
public:
    PgQueryImpl(PgConnection& connection, const std::string& sql) : connection_(connection), sql_(sql) {}

    void bind(int index, std::int64_t value) override { slot(index, PgSession::Type::Integer) = std::to_string(value); }
    void bind(int index, std::string_view value) override {
        // PostgreSQL's text cannot hold one; cutting the value short there would store something else.
        if (value.find('\0') != std::string_view::npos) throw StorageError("a text value holds a NUL character");
        slot(index, PgSession::Type::Text) = std::string(value);
    }

    bool step() override {
        // Runs even when no row is expected: an INSERT takes effect here, and the step then
        // returns false because its result is empty.
        if (!result_) result_ = run();
        if (next_ >= result_->size()) {
            row_.reset();
            return false;
        }
        row_ = next_++;
        return true;
    }

    std::int64_t integer(int column) const override {
        const auto field = at(column);
        return field ? PgSession::integerOf(*field) : 0;
    }
    std::string text(int column) const override {
        const auto field = at(column);
        return field ? std::string(*field) : std::string();
    }
    bool isNull(int column) const override { return !at(column); }

private:
    std::optional<std::string>& slot(int index, PgSession::Type type) {
        if (index < 1 || index > kMostParameters) throw StorageError("no parameter $" + std::to_string(index));
        const auto at = static_cast<std::size_t>(index - 1);
        if (values_.size() <= at) {
            // Binding may skip or reorder indexes: binding $3 first makes three slots, with the
            // first two null and Unbound until they are set.
            values_.resize(at + 1);
            types_.resize(at + 1, PgSession::Type::Unbound);
        }
        types_[at] = type;
        return values_[at];
    }

    pqxx::result run() {
        int count = 0;
        const auto sql = PgSession::typedParameters(sql_, types_, count);
        auto values = values_;
        // The server expects exactly as many values as the text has parameters. With $3 as the
        // highest and only $1 bound, two NULLs are added; values bound beyond the highest are
        // dropped.
        values.resize(static_cast<std::size_t>(count));
        return connection_.execute(sql, values);
    }

    // The field's text (kept by the result), or nothing for NULL, for a column out of range and when no
    // row is at hand, which SQLite reads as 0 or empty text too.
    std::optional<std::string_view> at(int column) const {
        // A current row exists only after a step has stored the result, so testing row_ first also
        // guards the access to result_.
        if (!row_ || column < 0 || column >= static_cast<int>(result_->columns())) return std::nullopt;
        const auto field = (*result_)[static_cast<pqxx::result::size_type>(*row_)][column];
        if (field.is_null()) return std::nullopt;
        return std::string_view(field.c_str(), field.size());
    }

    PgConnection& connection_;
    std::string sql_;
    std::vector<std::optional<std::string>> values_;
    std::vector<PgSession::Type> types_;
    std::optional<pqxx::result> result_;
    std::size_t next_ = 0;
    std::optional<std::size_t> row_;
};

}  // namespace

SqlQuery PgSession::query(const std::string& sql) { return SqlQuery(std::make_unique<PgQueryImpl>(connection_, sql)); }

std::int64_t PgSession::changes() { return connection_.changes(); }

// Copies the text in one pass, adding a cast after each bound parameter: with an integer and a
// text bound, "a = $1 AND b = $2" becomes "a = $1::int8 AND b = $2::text".
std::string PgSession::typedParameters(std::string_view sql, const std::vector<Type>& types, int& count) {
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote needs no case of its own: 'it''s' is copied as two adjacent quoted
            // pieces, 'it' and 's'. An unclosed quote runs to the end of the text.
            const auto end = sql.find(c, i + 1);
            const auto stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            const auto stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '$' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t end = i + 1;
            int number = 0;
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) {
                number = number * 10 + (sql[end] - '0');
                // Checked at every digit, so a long run of digits throws before the int can
                // overflow.
                if (number > kMostParameters) throw StorageError("too many parameters in a statement");
                ++end;
            }
            out.append(sql.substr(i, end - i));
            const auto at = static_cast<std::size_t>(number - 1);
            // For $0 the index wraps around to a huge number, so no type is found and no cast is
            // added.
            if (number >= 1 && at < types.size() && types[at] != Type::Unbound)
                out += types[at] == Type::Integer ? "::int8" : "::text";
            if (number > count) count = number;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::int64_t PgSession::integerOf(std::string_view text) {
    // "f" needs no such case: it has no leading digits, so the loop ends at once with 0. In the
    // same way "12.75" stops at the point and gives 12.
    if (text == "t") return 1;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    // Kept negative while it grows, so the smallest 64-bit number fits too.
    std::int64_t value = 0;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // next digit 8 still passes and gives exactly the lowest value, while 9 throws.
        if (value < (lowest + digit) / 10) throw StorageError("a number from the database does not fit 64 bits");
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so negating it would overflow:
    // 9223372036854775808 is accepted only with a minus sign.
    if (value == lowest) throw StorageError("a number from the database does not fit 64 bits");
    return -value;
}

}  // namespace api
