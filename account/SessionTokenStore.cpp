/*
 * Keeps one session token in memory and in a private file. Construction loads the file; save()
 * checks a new token, writes it to a temporary file and renames that into place; clear() drops
 * both copies. The static functions find the store through the engine and also handle an engine
 * that has none.
 */
#include "account/SessionTokenStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

namespace {

// write() may take fewer bytes than asked, so each pass goes on from done. A call interrupted by a
// signal is retried; any other error fails the whole write.
bool writeAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename itself may be lost in a crash until the directory is synced. Failure is ignored
// because the new file is already in place.
void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// file_ is built from folder_, so folder_ must stay declared before it.
SessionTokenStore::SessionTokenStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {
    load();
}

std::filesystem::path SessionTokenStore::defaultFolder() {
    // A value counts only when it starts with '/'; an unset, empty or relative one falls through
    // to the next choice.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "rummy";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "rummy";
    return "rummy-data";
}

bool SessionTokenStore::acceptable(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenBytes) return false;
    // Holds for signed and unsigned char: byte 0xC3 is either negative and fails the first test,
    // or 195 and fails the second.
    for (const char c : token)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

void SessionTokenStore::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    // The whole file must be the token; even a trailing newline gets it refused and removed.
    if (acceptable(text)) {
        token_ = text;
        return;
    }
    // A damaged file proves nothing; the player signs in again.
    Debug::Log("the stored session was unreadable and was dropped");
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

bool SessionTokenStore::save(std::string_view token) {
    if (!acceptable(token)) {
        Debug::Log("a session token of an unexpected form was refused");
        return false;
    }
    if (token == token_) return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    ::chmod(folder_.c_str(), 0700);

    // Kept in the same folder because rename() cannot move a file across file systems.
    const std::filesystem::path temp = file_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Debug::Log(std::string("cannot keep the session: ") + std::strerror(errno));
        return false;
    }
    // The mode of a file that already existed is not changed by open().
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, token) && ::fsync(fd) == 0;
    ::close(fd);
    // Until the rename succeeds, the old file and token_ both stay as they were.
    if (!written || ::rename(temp.c_str(), file_.c_str()) != 0) {
        Debug::Log(std::string("cannot keep the session: ") + std::strerror(errno));
        std::filesystem::remove(temp, error);
        return false;
    }
    syncDirectory(folder_);
    token_ = std::string(token);
    return true;
}

void SessionTokenStore::clear() {
    token_.clear();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    std::filesystem::remove(file_.string() + ".tmp", ignored);
}

std::string SessionTokenStore::tokenIn(const engine::Engine& engine) {
    const auto* store = engine.findService<SessionTokenStore>();
    return store ? store->token() : std::string();
}

bool SessionTokenStore::remember(engine::Engine& engine, std::string_view token) {
    auto* store = engine.findService<SessionTokenStore>();
    if (!store) {
        Debug::Log("no session store is installed; the session is not kept");
        return false;
    }
    return store->save(token);
}

void SessionTokenStore::forget(engine::Engine& engine) {
    if (auto* store = engine.findService<SessionTokenStore>()) store->clear();
}
