/*
 * Delivers codes by appending one JSON line for each to a file. The line is built before the lock
 * is taken; opening, writing and closing then happen under the mutex, so threads sharing this
 * sender take turns. Failures are logged without the code and returned as false.
 */
#include "server/api/OutboxOtpSender.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

namespace api {

OutboxOtpSender::OutboxOtpSender(std::string path) : path_(std::move(path)) {}

std::string OutboxOtpSender::pathFor(const ApiSettings& settings) {
    // A database path of "data/game.db" gives "data/otp-outbox.txt"; a bare "game.db" gives a file
    // in the working directory.
    if (!settings.otpOutbox.empty()) return settings.otpOutbox;
    const auto folder = std::filesystem::path(settings.databasePath).parent_path();
    return (folder / "otp-outbox.txt").string();
}

std::string OutboxOtpSender::line(const Message& message) {
    // dump() without an indent escapes line breaks inside strings, so a message stays on one line.
    return nlohmann::json{{"at", message.at},
                          {"record", message.recordId},
                          {"type", message.kind},
                          {"to", message.destination},
                          {"code", message.code},
                          {"purpose", message.purpose},
                          {"expires_at", message.expiresAt}}
        .dump();
}

bool OutboxOtpSender::send(const Message& message) {
    const auto text = line(message) + "\n";
    std::lock_guard lock(mutex_);
    // Opened anew for each message, so a file that was moved away is created again. The mode
    // applies only on creation.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::cerr << "rummy-api: cannot open the OTP outbox " << path_ << ": " << std::strerror(errno) << "\n";
        return false;
    }
    // One write of the whole line, so a gateway reading the file never sees half of one.
    const auto written = ::write(fd, text.data(), text.size());
    // Saved at once, because close() may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(text.size()) || !closed) {
        std::cerr << "rummy-api: cannot write the OTP outbox " << path_ << ": " << std::strerror(writeError) << "\n";
        return false;
    }
    return true;
}

}  // namespace api
