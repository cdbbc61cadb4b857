/*
 * Makes a blocking sign-in out of an HTTP client that reports through callbacks. signIn sends its
 * requests one after another through post, which polls the client on the calling thread until an
 * answer or a deadline and reduces the JSON body to an Answer. A refusal by the API comes back
 * with ok false, so signIn can choose the next step, while a silent, unreachable or unrecognisable
 * server throws.
 */
#include "tools/tablebot/WebApiSignIn.h"

#include "webclient/CurlHttp.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <stdexcept>

struct WebApiSignIn::Answer {
    bool ok = false;
    std::string message;
    // Stays null unless data[0] is an object; field() reads a null record as empty strings, so
    // callers test the strings, not the record.
    nlohmann::json record;  // data[0], or null
};

WebApiSignIn::WebApiSignIn(webclient::CurlHttp& http, std::string endpoint, double timeoutSeconds)
    : http_(http), endpoint_(std::move(endpoint)), timeoutSeconds_(timeoutSeconds) {}

WebApiSignIn::Answer WebApiSignIn::post(const std::string& tag,
                                        const std::vector<std::pair<std::string, std::string>>& fields,
                                        const std::string& token) {
    engine::HttpRequest request;
    request.url = endpoint_;
    request.fields.emplace_back("TAG", tag);
    request.fields.insert(request.fields.end(), fields.begin(), fields.end());
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    request.totalTimeoutSeconds = timeoutSeconds_;

    std::optional<engine::HttpResponse> response;
    // The completion writes to a local of this frame, so post must not return while the request
    // can still complete.
    const auto handle = http_.post(std::move(request), [&response](const engine::HttpResponse& r) { response = r; });
    // One second longer than the transfer's own limit (61 for 60), so that a timeout is normally
    // reported by the client with its error text and this deadline only catches a completion that
    // does not come.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds_ + 1);
    while (!response && std::chrono::steady_clock::now() < deadline) {
        http_.poll();
        // poll() may just have delivered the answer; waiting then would only delay it.
        if (!response) http_.wait(20);
    }
    if (!response) {
        http_.cancel(handle);  // its completion refers to this frame
        throw std::runtime_error(tag + ": the web API at " + endpoint_ + " did not answer");
    }
    if (!response->completed)
        throw std::runtime_error(tag + ": cannot reach the web API at " + endpoint_ + " (" + response->error + ")");
    // With exceptions off, text that is not JSON gives a discarded value, which is no object, so
    // an HTML error page ends in the message below.
    const auto body = nlohmann::json::parse(response->body, nullptr, false);
    if (!body.is_object() || !body.contains("status"))
        throw std::runtime_error(tag + ": " + endpoint_ + " answered HTTP " + std::to_string(response->status) +
                                 ", not as our web API");
    Answer answer;
    answer.ok = body.value("status", "") == "OK";
    answer.message = body.contains("message") && body["message"].is_string() ? body["message"].get<std::string>() : "";
    if (body.contains("data") && body["data"].is_array() && !body["data"].empty() && body["data"][0].is_object())
        answer.record = body["data"][0];
    return answer;
}

namespace {

// A number comes back as its JSON text, so 1234 and "1234" both give 1234; a missing key gives an
// empty string.
std::string field(const nlohmann::json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return {};
    const auto& value = record[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

WebApiSignIn::Session WebApiSignIn::signIn(const Account& account) {
    Session session;
    Answer answer = post("LOGIN", {{"email", account.mobile}, {"password", account.password}});
    if (!answer.ok) {
        // Kept because SIGNUP overwrites the answer. Any LOGIN refusal leads to SIGNUP, so when
        // both fail the error needs both replies.
        const std::string loginRefusal = answer.message;
        answer = post("SIGNUP", {{"name", account.name},
                                 {"email", "bot" + account.mobile + "@example.com"},
                                 {"password", account.password},
                                 {"mobile", account.mobile},
                                 {"refralCode", ""}});
        if (!answer.ok)
            throw std::runtime_error("cannot sign " + account.mobile + " in: LOGIN said \"" + loginRefusal +
                                     "\", SIGNUP said \"" + answer.message + "\"");
        session.signedUp = true;
    }
    session.userId = field(answer.record, "id");
    session.displayName = field(answer.record, "name");
    session.token = field(answer.record, "session_token");
    if (session.userId.empty() || session.token.empty())
        throw std::runtime_error("the web API signed " + account.mobile + " in without an id or session token");

    const Answer info = post("USER_INFO", {{"id", session.userId}}, session.token);
    if (!info.ok) throw std::runtime_error("USER_INFO for user " + session.userId + " failed: " + info.message);
    session.roomHost = field(info.record, "ipAddress");
    session.roomApiKey = field(info.record, "api_key");
    try {
        session.roomPort = std::stoi(field(info.record, "port"));
    } catch (const std::exception&) {
        // stoi throws on empty or non-numeric text; port 0 means no usable address, which run()
        // accepts only when --room-server is given.
        session.roomPort = 0;
    }
    // USER_INFO renews the token; the newest one is the one to use.
    if (const auto renewed = field(info.record, "session_token"); !renewed.empty()) session.token = renewed;
    return session;
}
