#include "server/api/ApiAppInfoCache.h"

namespace api {

ApiAppInfoCache::ApiAppInfoCache(Storage& storage) : storage_(storage) {}

Storage::AppInfo ApiAppInfoCache::get(SqlSession& session, std::int64_t now) {
    {
        const std::lock_guard lock(mutex_);
        if (loaded_ && loadedAt_ == now && loadedChanges_ == storage_.appSettingChanges()) return info_;
    }
    // The count is taken before the rows: a change that lands in between makes the next request read again.
    const auto changes = storage_.appSettingChanges();
    auto info = read(session);
    const std::lock_guard lock(mutex_);
    // A slower reader of an older second must not put back what a newer one replaced.
    if (!loaded_ || now > loadedAt_ || (now == loadedAt_ && changes >= loadedChanges_)) {
        loaded_ = true;
        loadedAt_ = now;
        loadedChanges_ = changes;
        info_ = info;
    }
    return info;
}

Storage::AppInfo ApiAppInfoCache::read(SqlSession& session) {
    // The table is a handful of rows; an IN list would make SQLite build a temporary index every time.
    auto query = session.query("SELECT key, value FROM app_settings");
    Storage::AppInfo info;
    while (query.step()) {
        const auto key = query.text(0);
        if (key == "app_version")
            info.appVersion = query.text(1);
        else if (key == "app_url")
            info.appUrl = query.text(1);
        else if (key == "update_pop")
            info.updatePopup = query.text(1) == "1";
    }
    return info;
}

}  // namespace api
