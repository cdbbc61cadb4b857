/*
 * Rotates an oversized log once in the constructor, then appends time-stamped lines through one
 * descriptor that the object holds until it is destroyed.
 */
#include "app/FileLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <system_error>

FileLog::FileLog(const std::filesystem::path& file, bool alsoToStderr) : alsoToStderr_(alsoToStderr) {
    std::error_code error;
    // For a missing file, file_size returns the largest uintmax_t and sets error, so the size test
    // passes and !error stops the rename.
    if (std::filesystem::file_size(file, error) > kRotateBytes && !error)
        std::filesystem::rename(file, file.string() + ".1", error);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) file_ = ::fdopen(fd, "a");
}

FileLog::~FileLog() {
    if (file_) std::fclose(file_);
}

void FileLog::writeLine(const std::string& redactedLine) {
    if (alsoToStderr_ || !file_) std::fprintf(stderr, "%s\n", redactedLine.c_str());
    if (!file_) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "%s %s\n", stamp, redactedLine.c_str());
    std::fflush(file_);
}
