#pragma once
#include <cstdint>
#include <string>

namespace api {

// Delivers one-time codes to the player's phone or mailbox. The server calls it once the code is
// committed, never inside a transaction, so a database that runs a transaction again cannot send twice.
// Implementations are called from several server threads at once.
class OtpSender {
public:
    struct Message {
        std::int64_t recordId = 0;
        std::string kind;         // "Mobile" or "Email"
        std::string destination;  // the ten-digit number or the lower-cased address
        std::string code;
        std::string purpose;  // what the code is for: "own", "plain", "signup" or "reset"
        std::int64_t at = 0;
        std::int64_t expiresAt = 0;
    };

    virtual ~OtpSender() = default;
    // False when the code could not be handed on; the player is told to ask again.
    virtual bool send(const Message& message) = 0;
};

}  // namespace api
