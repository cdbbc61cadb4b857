/*
 * Passes each call on a statement to the backend object it owns, so callers need not know which
 * database runs it.
 */
#include "server/api/SqlQuery.h"

namespace api {

SqlQuery::SqlQuery(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A moved-from query holds no backend, so it may only be destroyed or assigned to.
SqlQuery::SqlQuery(SqlQuery&&) noexcept = default;
SqlQuery& SqlQuery::operator=(SqlQuery&&) noexcept = default;
SqlQuery::~SqlQuery() = default;

SqlQuery& SqlQuery::bind(int index, std::int64_t value) {
    impl_->bind(index, value);
    return *this;
}

SqlQuery& SqlQuery::bind(int index, std::string_view value) {
    impl_->bind(index, value);
    return *this;
}

bool SqlQuery::step() { return impl_->step(); }

void SqlQuery::run() {
    while (impl_->step()) {
    }
}

std::int64_t SqlQuery::integer(int column) const { return impl_->integer(column); }
std::string SqlQuery::text(int column) const { return impl_->text(column); }
bool SqlQuery::isNull(int column) const { return impl_->isNull(column); }

}  // namespace api
