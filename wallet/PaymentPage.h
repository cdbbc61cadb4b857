#pragma once
#include <string>

namespace engine {
class Engine;
}
class UserController;

// Opening the payment page for the signed-in player. The page trusts only the page token, so every
// address gets "&token=" and the user record's ACCESS_TOKEN; a player the app does not know (no id,
// no name or no token yet) is not sent there at all.
class PaymentPage {
public:
    static constexpr const char* kSignInAgain = "Please sign in again to add cash.";

    // The player to open the page for, or nullptr.
    static const UserController* player();
    static std::string withToken(const std::string& url, const std::string& accessToken);
    // Opens the address with the player's token, or shows why it cannot; true when it opened.
    static bool open(engine::Engine& engine, const std::string& url);
};
