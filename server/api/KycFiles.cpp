/*
 * Keeps documents as files in one folder under random hex names, and reads or removes them by
 * those names. The store() method makes the folder if needed, writes and syncs the file, and only
 * then returns its name. The read() and remove() methods check the form of the name before
 * building a path, so text such as "../x" never reaches the file system. Failures to store throw,
 * while failures to read come back as nothing.
 */
#include "server/api/KycFiles.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace api {
namespace {

constexpr std::size_t kKycNameBytes = 16;

// Reads errno, so it must be called right after the system call that failed.
std::runtime_error kycFileError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Closes the descriptor when it goes out of scope.
struct KycDescriptor {
    int fd = -1;
    ~KycDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// A write may take only part of the content, so the loop drops what was written and goes on with
// the rest; an interrupted call is simply tried again.
void writeKycFile(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        const auto written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw kycFileError("cannot write", path);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

KycFiles::KycFiles(std::string folder) : folder_(std::move(folder)) {}

bool KycFiles::isName(std::string_view name) {
    if (name.size() != kKycNameBytes * 2) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string KycFiles::pathOf(std::string_view name) const { return folder_ + "/" + std::string(name); }

void KycFiles::ensureFolder() const {
    // Trying first and looking at errno afterwards leaves no gap between a check and the creation.
    if (::mkdir(folder_.c_str(), 0700) == 0) return;
    if (errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(folder_).parent_path(), ignored);
        if (::mkdir(folder_.c_str(), 0700) == 0) return;
    }
    // An existing path is fine as long as it is a directory, which also covers another process
    // making it first.
    struct stat info {};
    if (errno != EEXIST || ::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw kycFileError("cannot make the document folder", folder_);
}

std::string KycFiles::store(std::string_view content) const {
    ensureFolder();
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    unsigned char random[kKycNameBytes];
    randombytes_buf(random, sizeof random);
    char hex[kKycNameBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    const std::string name(hex);
    const auto path = pathOf(name);
    // O_EXCL makes a name that already exists an error, so no stored document is ever overwritten,
    // and O_NOFOLLOW refuses a symbolic link in its place.
    KycDescriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (file.fd < 0) throw kycFileError("cannot create", path);
    // On a failure from here on the file is unlinked and the error passed on, so a partly written
    // document never gets its name returned.
    try {
        writeKycFile(file.fd, content, path);
        if (::fsync(file.fd) != 0) throw kycFileError("cannot sync", path);
        // The name itself must last before the database names it.
        KycDescriptor folder{::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd < 0 || ::fsync(folder.fd) != 0) throw kycFileError("cannot sync", folder_);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    return name;
}

std::optional<std::string> KycFiles::read(std::string_view name, std::size_t maxBytes) const {
    if (!isName(name)) return std::nullopt;
    const auto path = pathOf(name);
    KycDescriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::size_t>(info.st_size) > maxBytes) return std::nullopt;
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const auto got = ::read(file.fd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file became shorter after its size was taken; giving up avoids returning
        // content padded with zero bytes.
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return content;
}

void KycFiles::remove(std::string_view name) const noexcept {
    if (!isName(name)) return;
    ::unlink(pathOf(name).c_str());
}

}  // namespace api
