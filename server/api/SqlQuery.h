#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace api {

// One statement being bound and stepped, whichever database runs it. Parameters are numbered from 1 in
// the statement's text as $1, $2, ... (a number may appear more than once). Values are 64-bit integers or
// text; a NULL column reads as 0 or as empty text.
class SqlQuery {
public:
    // What a database backend provides for one statement.
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual void bind(int index, std::int64_t value) = 0;
        virtual void bind(int index, std::string_view value) = 0;
        virtual bool step() = 0;
        virtual std::int64_t integer(int column) const = 0;
        virtual std::string text(int column) const = 0;
        virtual bool isNull(int column) const = 0;
    };

    explicit SqlQuery(std::unique_ptr<Impl> impl);
    SqlQuery(SqlQuery&&) noexcept;
    SqlQuery& operator=(SqlQuery&&) noexcept;
    ~SqlQuery();

    SqlQuery& bind(int index, std::int64_t value);
    SqlQuery& bind(int index, std::string_view value);
    SqlQuery& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    SqlQuery& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    SqlQuery& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    // True while a row is available, false when the statement is done. Throws StorageError on any
    // failure, a violated constraint included: statements that may meet a duplicate say so with
    // ON CONFLICT rather than relying on the error (PostgreSQL ends the transaction on one).
    bool step();
    // Steps to the end; for statements whose rows are not read.
    void run();
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace api
