#pragma once
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/money/MoneyHttp.h"

class MoneyServer;
class MoneyTraffic;

// One client of the money test (one thread, one connection): the API's form posts and the payment page,
// at whatever address the server has now. A request that may be repeated safely (it carries its own key:
// a deal id, a form token) is sent again while its transfer fails or the server is busy, until the server
// has been back long enough; one that may not (a withdrawal request) is sent once.
class MoneyClient {
public:
    struct Answer {
        bool delivered = false;  // false: whether it was carried out is unknown
        long status = 0;
        std::string body;
        std::string location;     // a redirect's Location header
        nlohmann::json envelope;  // the API's {"status", "message", "data"}, or null
        int attempts = 0;
        bool ok() const { return envelope.is_object() && envelope.value("status", "") == "OK"; }
        std::string message() const { return envelope.is_object() ? envelope.value("message", "") : body; }
    };
    enum class Retry { Never, WithSameKey };

    MoneyClient(const MoneyServer& server, MoneyTraffic& traffic, std::chrono::seconds patience);

    // A post to /api/index.php as the player with this session token.
    Answer player(const MoneyHttp::Fields& fields, const std::string& sessionToken, Retry retry);
    // A post to /api/index.php as the room server (X-Service-Key).
    Answer service(const MoneyHttp::Fields& fields, Retry retry);
    // The payment page: a GET with this query, a POST of this form.
    Answer openPage(const std::string& query, Retry retry);
    Answer postPage(const MoneyHttp::Fields& fields, Retry retry);

private:
    Answer send(const std::string& path, const MoneyHttp::Fields* fields, const std::vector<std::string>& headers,
                Retry retry);

    const MoneyServer& server_;
    MoneyTraffic& traffic_;
    std::chrono::seconds patience_;
    MoneyHttp http_;
};
