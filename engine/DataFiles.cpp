/*
 * Saves named files in one folder by filling a hidden temporary file and renaming it onto the
 * target. The name check comes before anything touches the disk, and the rename comes last. A
 * failure while filling or flushing removes the temporary file and reaches the caller as an
 * exception.
 */
#include "engine/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

void writeWhole(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // The system may accept fewer bytes than asked: if 4 of 10 are taken, the next round
        // starts at offset 4 with 6 left.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot write the file: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

DataFiles::DataFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

// The name comes from the app itself today, but a name that could leave the folder is refused anyway.
bool DataFiles::isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

std::filesystem::path DataFiles::write(const std::string& name, const std::string& contents) const {
    if (!isPlainName(name)) throw std::invalid_argument("not a plain file name: " + name);
    std::filesystem::create_directories(folder_);
    const std::filesystem::path target = folder_ / name;
    // It sits beside the target so that the rename stays within one folder. Names with a leading
    // dot are refused above, so ".a.txt.tmp" cannot clash with a caller's file.
    const std::filesystem::path temp = folder_ / ("." + name + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + temp.string() + ": " + std::strerror(errno));
    try {
        writeWhole(fd, contents);
        if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + temp.string());
    } catch (...) {
        ::close(fd);
        std::filesystem::remove(temp);
        throw;
    }
    ::close(fd);
    std::filesystem::rename(temp, target);
    return target;
}

}  // namespace engine
