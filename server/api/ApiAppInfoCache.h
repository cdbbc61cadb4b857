#pragma once
#include <cstdint>
#include <mutex>

#include "server/api/SqlSession.h"
#include "server/api/Storage.h"

namespace api {

// The app settings every user refresh announces (table app_settings), kept in memory. They are read again
// inside the caller's own transaction when a change went through this server's storage (at once), and
// otherwise at most once a clock second, which is how soon a change by another process (rummy-api-admin,
// another server on the same database, an operator's SQL) is seen. Reading the handful of rows again costs
// what reading a version row would, and needs nothing of the writers, so there is no version to keep.
class ApiAppInfoCache {
public:
    explicit ApiAppInfoCache(Storage& storage);

    // The settings, read through the session when the kept ones are older than `now`'s second.
    Storage::AppInfo get(SqlSession& session, std::int64_t now);

    // The rows as they are in the database.
    static Storage::AppInfo read(SqlSession& session);

private:
    Storage& storage_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::int64_t loadedAt_ = 0;
    std::uint64_t loadedChanges_ = 0;
    Storage::AppInfo info_;
};

}  // namespace api
