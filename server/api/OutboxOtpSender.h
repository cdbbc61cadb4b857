#pragma once
#include <mutex>
#include <string>

#include "server/api/ApiSettings.h"
#include "server/api/OtpSender.h"

namespace api {

// Hands codes on through the outbox file (setting otp_outbox): one JSON line a code, appended, for an
// SMS or mail gateway to pick up, or for a person trying the server locally to read. The file is created
// readable by the server's user only (0600), since it holds live codes.
class OutboxOtpSender : public OtpSender {
public:
    explicit OutboxOtpSender(std::string path);

    // The outbox the settings name; by default otp-outbox.txt in the database's folder.
    static std::string pathFor(const ApiSettings& settings);

    bool send(const Message& message) override;
    const std::string& path() const { return path_; }

    // The line written for a message, without its line break.
    static std::string line(const Message& message);

private:
    std::string path_;
    std::mutex mutex_;
};

}  // namespace api
