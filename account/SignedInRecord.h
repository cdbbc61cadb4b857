#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}

// The user record of a LOGIN or SIGNUP answer (data[0]), read whole before anything is changed.
struct SignedInRecord {
    std::string id;
    std::string name;
    std::string email;
    std::string mobile;
    std::string state;
    float coin = 0;
    std::string sessionToken;

    // Reads "id", "name", "email", "mobile", "state", "coin" (an amount; throws FieldError when it is
    // missing or not a number) and "session_token".
    static SignedInRecord read(const nlohmann::json& record);

    // Stores the id as ConnectionId in the engine's preferences and keeps the session token in its store
    // (forgetting any earlier one).
    void storeIdentity(engine::Engine& engine) const;
    // Fills the user record and the table balance; throws when there is no user record.
    void applyToUser() const;
};
