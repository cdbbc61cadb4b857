/*
 * Writes a player's new name in one write transaction; the changed-row count, one when the id
 * exists, becomes the result.
 */
#include "server/api/ProfileStore.h"

namespace api {

ProfileStore::ProfileStore(Storage& storage) : storage_(storage) {}

bool ProfileStore::rename(std::int64_t userId, const std::string& name) {
    bool renamed = false;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        session.query("UPDATE users SET name = $1 WHERE id = $2").bind(1, name).bind(2, userId).run();
        renamed = session.changes() == 1;
    });
    return renamed;
}

}  // namespace api
