/*
 * Boils four kinds of request down to a path, an optional form and a header list for send(), which
 * tries until the request is carried out, the caller forbids a repeat or the patience has run out.
 * Each try asks the server for its address again, since it may have changed meanwhile. The reply
 * of the last try fills the answer, whether it succeeded or not.
 */
#include "tests/money/MoneyClient.h"

#include <thread>

#include "tests/money/MoneyServer.h"
#include "tests/money/MoneyTraffic.h"

MoneyClient::MoneyClient(const MoneyServer& server, MoneyTraffic& traffic, std::chrono::seconds patience)
    : server_(server), traffic_(traffic), patience_(patience) {}

MoneyClient::Answer MoneyClient::player(const MoneyHttp::Fields& fields, const std::string& sessionToken, Retry retry) {
    return send("/api/index.php", &fields, {"Authorization: Bearer " + sessionToken}, retry);
}

MoneyClient::Answer MoneyClient::service(const MoneyHttp::Fields& fields, Retry retry) {
    return send("/api/index.php", &fields, {"X-Service-Key: " + server_.serviceKey()}, retry);
}

MoneyClient::Answer MoneyClient::openPage(const std::string& query, Retry retry) {
    return send("/app_payment.php?" + query, nullptr, {}, retry);
}

MoneyClient::Answer MoneyClient::postPage(const MoneyHttp::Fields& fields, Retry retry) {
    return send("/app_payment.php", &fields, {}, retry);
}

MoneyClient::Answer MoneyClient::send(const std::string& path, const MoneyHttp::Fields* fields,
                                      const std::vector<std::string>& headers, Retry retry) {
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    Answer answer;
    for (;;) {
        ++answer.attempts;
        const auto base = server_.baseUrl();
        MoneyHttp::Reply reply;
        // An empty address means there is nobody to ask yet: nothing is sent or counted as
        // traffic, but the round still adds to attempts.
        if (!base.empty()) {
            traffic_.sent();
            reply = fields ? http_.post(base + path, *fields, headers) : http_.get(base + path);
            traffic_.answered(reply.delivered);
        }
        // 503: the server could not reach its database, and nothing was written.
        const bool carriedOut = reply.delivered && reply.status != 503;
        // The deadline is looked at only after a try, so even a patience of zero sends once.
        if (carriedOut || retry == Retry::Never || std::chrono::steady_clock::now() > deadline) {
            answer.delivered = carriedOut;
            answer.status = reply.status;
            answer.body = std::move(reply.body);
            if (const auto found = reply.headers.find("location"); found != reply.headers.end())
                answer.location = found->second;
            // Parsed without exceptions: a body that is not JSON, such as an HTML page, ends as a
            // null envelope, and ok() is then false.
            answer.envelope = nlohmann::json::parse(answer.body, nullptr, false);
            if (answer.envelope.is_discarded()) answer.envelope = nullptr;
            return answer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(base.empty() ? 20 : 50));
    }
}
