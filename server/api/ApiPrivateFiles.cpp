#include "server/api/ApiPrivateFiles.h"

#include <filesystem>
#include <system_error>

#include "server/api/OutboxOtpSender.h"

namespace api {
namespace {

namespace fs = std::filesystem;

// Sets the permissions of path when it exists; false when it exists and could not be changed.
bool makePrivate(const fs::path& path, fs::perms perms) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    // A link is left as it is: changing what it points to could reach outside the server's files.
    if (fs::is_symlink(fs::symlink_status(path, ec))) return true;
    fs::permissions(path, perms, fs::perm_options::replace, ec);
    return !ec;
}

}  // namespace

std::vector<std::string> ApiPrivateFiles::restrict(const ApiSettings& settings) {
    constexpr auto file = fs::perms::owner_read | fs::perms::owner_write;
    std::vector<fs::path> files{OutboxOtpSender::pathFor(settings)};
    if (settings.databaseBackend == "sqlite")
        for (const char* suffix : {"", "-wal", "-shm"}) files.emplace_back(settings.databasePath + suffix);
    std::vector<std::string> failed;
    for (const auto& path : files)
        if (!makePrivate(path, file)) failed.push_back(path.string());
    const fs::path folder = settings.kycFolder();
    if (!makePrivate(folder, fs::perms::owner_all)) failed.push_back(folder.string());
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return failed;
    for (fs::recursive_directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        const auto perms = entry->is_directory(ec) ? fs::perms::owner_all : file;
        if (!makePrivate(entry->path(), perms)) failed.push_back(entry->path().string());
    }
    return failed;
}

}  // namespace api
