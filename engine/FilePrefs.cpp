/*
 * Mirrors the in-memory preference table to a JSON file. The constructor loads the file; after
 * that each change sets unwritten_ and, unless writes are held, saves the whole table. The flag
 * drops only after the rename, so a save that throws leaves it set and a later change, release or
 * the destructor tries again.
 */
#include "engine/FilePrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Debug.h"

namespace engine {

namespace {

// The tag keeps the type: an int 3 is stored as {"i":3} and a float under "f", so reading never
// has to guess from how a number is spelled.
nlohmann::json toJson(const Prefs::Value& value) {
    if (const auto* i = std::get_if<int>(&value)) return {{"i", *i}};
    if (const auto* f = std::get_if<float>(&value)) return {{"f", *f}};
    return {{"s", std::get<std::string>(value)}};
}

Prefs::Value fromJson(const nlohmann::json& tagged) {
    if (tagged.contains("i")) return tagged.at("i").get<int>();
    if (tagged.contains("f")) return tagged.at("f").get<float>();
    // With no known tag, at() throws, and load() then rejects the whole file.
    return tagged.at("s").get<std::string>();
}

void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot write preferences: ") + std::strerror(errno));
        }
        // write() may take less than it was given: if 4 of 10 bytes went out, the next round
        // starts at byte 4 with 6 left.
        done += static_cast<std::size_t>(n);
    }
}

// A rename lives in the directory, so the directory is flushed too. Failures are ignored, because
// the new file is already in place by then.
void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FilePrefs::FilePrefs(std::filesystem::path file) : file_(std::move(file)) { load(); }

FilePrefs::~FilePrefs() {
    if (!unwritten_) return;
    // An exception leaving a destructor would end the program, so a failed last save is only
    // logged.
    try {
        Save();
    } catch (const std::exception& error) {
        Debug::Log(std::string("preferences changed at the end were not saved: ") + error.what());
    }
}

void FilePrefs::changed() {
    unwritten_ = true;
    if (!held_) Save();
}

void FilePrefs::releaseWrites() {
    held_ = false;
    if (unwritten_) Save();
}

void FilePrefs::load() {
    std::ifstream in(file_);
    if (!in) return;
    std::stringstream content;
    content << in.rdbuf();
    try {
        const auto table = nlohmann::json::parse(content.str());
        for (const auto& [key, tagged] : table.items()) values_[key] = fromJson(tagged);
    } catch (const std::exception& error) {
        // Drops the entries read before the bad one too, so a half-read table is never used.
        values_.clear();
        std::error_code ignored;
        std::filesystem::rename(file_, file_.string() + ".bad", ignored);
        Debug::Log(std::string("stored preferences were unreadable and were set aside: ") + error.what());
    }
}

void FilePrefs::Save() {
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [key, value] : values_) table[key] = toJson(value);
    // Text that is not valid UTF-8 gets replacement characters; by default dump() would throw and
    // one bad value would block every save.
    const std::string data = table.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path());
    const std::filesystem::path temp = file_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(std::string("cannot save preferences: ") + std::strerror(errno));
    try {
        writeAll(fd, data);
        // The flush must come before the rename, or a crash could leave the real name on contents
        // that never reached the disk.
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush preferences");
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    std::filesystem::rename(temp, file_);
    syncDirectory(file_.parent_path());
    unwritten_ = false;
}

}  // namespace engine
