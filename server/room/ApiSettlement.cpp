/*
 * Turns balance, reserve, record and settle requests into form posts to a web API on this machine
 * and reports each outcome through a callback. Each method builds its fields, wraps the caller's
 * callback in one that reads the answer, and starts a Call. The Call resolves, connects, writes
 * and reads in a chain of asynchronous handlers, with every failure going through retryOrGiveUp(),
 * which either waits and starts over or finishes without an answer. Each pending handler holds a
 * shared pointer to its Call, so a Call lives until its chain ends, even after the ApiSettlement
 * that made it is gone.
 */
#include "server/room/ApiSettlement.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>

namespace roomserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

// The parser fails the read of a longer body, which then counts as no answer and may be tried
// again.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;
constexpr const char* kDefaultTarget = "/api/index.php";

using Fields = std::vector<std::pair<std::string, std::string>>;

// Joins the pairs as name=value with "&" between them: TAG and ROOM_BALANCE, then user_id and 7,
// give "TAG=ROOM_BALANCE&user_id=7". The order of the fields is kept.
std::string formEncode(const Fields& fields) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body.push_back('&');
        for (const auto* part : {&name, &value}) {
            // Bytes are taken as unsigned because std::isalnum is undefined for negative values,
            // which a signed char would give for bytes of 128 and up.
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    body.push_back(static_cast<char>(c));
                } else {
                    // One escape per byte: "[" is 0x5B, so the high half gives "5", the low half
                    // 11 gives "B", and "%5B" is sent.
                    body.push_back('%');
                    body.push_back(kHex[c >> 4]);
                    body.push_back(kHex[c & 15]);
                }
            }
            if (part == &name) body.push_back('=');
        }
    }
    return body;
}

// Amounts travel as decimal text, so a JSON reader that keeps numbers as doubles cannot round a
// large one.
json amountList(const std::vector<Settlement::Hold>& amounts) {
    auto list = json::array();
    for (const auto& amount : amounts)
        list.push_back({{"user_id", amount.userId}, {"paise", std::to_string(amount.paise)}});
    return list;
}

json amountList(const std::vector<Settlement::Change>& amounts) {
    auto list = json::array();
    for (const auto& amount : amounts)
        list.push_back({{"user_id", amount.userId}, {"paise", std::to_string(amount.paise)}});
    return list;
}

// A missing status, or one that is not text, counts as a refusal.
bool isOk(const json& answer) {
    const auto status = answer.find("status");
    return status != answer.end() && status->is_string() && *status == "OK";
}

// The answer's message for the log; any text the server sent, and nothing when it sent none.
std::string messageOf(const json& answer) {
    const auto message = answer.find("message");
    return message != answer.end() && message->is_string() ? message->get<std::string>() : std::string();
}

// The answer's first record's field as an integer, read through its text.
std::optional<std::int64_t> firstRecordInteger(const json& answer, const char* key) {
    const auto data = answer.find("data");
    // The order of these checks matters: the first element may be looked at only once data is
    // known to be a non-empty array.
    if (data == answer.end() || !data->is_array() || data->empty() || !(*data)[0].is_object()) return std::nullopt;
    const auto& record = (*data)[0];
    const auto value = record.find(key);
    // A JSON number is not accepted here, only a string holding one.
    if (value == record.end() || !value->is_string()) return std::nullopt;
    const auto& text = value->get_ref<const std::string&>();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "1250" gives 1250, while "12.5" stops at the dot and gives
    // nothing, as does a number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// Runs the caller's callback if there is one. A std::exception it throws is logged here, since
// otherwise it would escape through the handler into whoever runs the io_context and stop its
// loop.
template <typename Callback, typename... Args>
void deliver(const char* what, Callback& done, Args&&... args) {
    if (!done) return;
    try {
        done(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        std::cerr << "rummy-room-server: the answer to " << what << " failed in its handler: " << error.what() << "\n";
    }
}

}  // namespace

// The settings of one ApiSettlement after its constructor has checked them. Calls share it as
// const, so it stays valid for those still running after their owner is destroyed.
struct ApiSettlement::Endpoint {
    std::string host;
    std::string port;
    std::string target;
    std::string serviceKey;
    Options options;
};

// One operation: its attempts, each on a fresh connection (a settle is a few a minute per table, and
// a fresh connection after a failure is what a retry wants anyway).
struct ApiSettlement::Call : std::enable_shared_from_this<ApiSettlement::Call> {
    struct Result {
        // While this is false the answer is null and must not be read as a refusal: the request
        // may or may not have been carried out.
        bool reached = false;  // an answer envelope came back (of success or refusal)
        json answer;
    };
    using Done = std::function<void(const Result&)>;

    // Builds the request once; every attempt sends the same message, so a repeat carries the same
    // deal id and amounts.
    Call(asio::io_context& io, std::shared_ptr<const Endpoint> endpoint, std::shared_ptr<std::uint64_t> retries,
         std::string what, Fields fields, int attempts, Done done)
        : io_(io),
          endpoint_(std::move(endpoint)),
          retries_(std::move(retries)),
          what_(std::move(what)),
          attemptsLeft_(attempts),
          delay_(endpoint_->options.firstRetryDelay),
          done_(std::move(done)),
          resolver_(io),
          timer_(io) {
        request_.method(http::verb::post);
        request_.target(endpoint_->target);
        request_.version(11);
        request_.set(http::field::host, endpoint_->host + ":" + endpoint_->port);
        request_.set(http::field::content_type, "application/x-www-form-urlencoded");
        request_.set("X-Service-Key", endpoint_->serviceKey);
        // Asks the server to close after answering, as no connection is used twice.
        request_.keep_alive(false);
        request_.body() = formEncode(fields);
        // Sets Content-Length from the body, so it has to come after the body is filled in.
        request_.prepare_payload();
    }

    // Begins one attempt. The Call must already be owned by a shared_ptr, or shared_from_this()
    // throws. The count drops first, so on failure retryOrGiveUp() sees how many attempts remain:
    // a Call made with 1 sees 0 and gives up.
    void start() {
        --attemptsLeft_;
        stream_.emplace(io_);
        buffer_.clear();
        // A parser takes in a single message, so each attempt needs a new one, just as it needs an
        // empty buffer and an unused stream.
        parser_.emplace();
        parser_->body_limit(kMaxAnswerBytes);
        // One deadline for the whole attempt: connect, send and the answer.
        stream_->expires_after(endpoint_->options.timeout);
        resolver_.async_resolve(endpoint_->host, endpoint_->port,
                                [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type found) {
                                    if (ec) return self->retryOrGiveUp("cannot resolve: " + ec.message());
                                    self->connect(found);
                                });
    }

private:
    // Tries the resolved addresses in turn until one accepts. The request is a member because
    // async_write keeps only a reference to it until the write is done.
    void connect(const tcp::resolver::results_type& found) {
        stream_->async_connect(found, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return self->retryOrGiveUp("cannot connect: " + ec.message());
            http::async_write(*self->stream_, self->request_, [self](beast::error_code writeError, std::size_t) {
                if (writeError) return self->retryOrGiveUp("cannot send: " + writeError.message());
                self->read();
            });
        });
    }

    void read() {
        http::async_read(*stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->retryOrGiveUp("no answer: " + ec.message());
            self->onAnswer();
        });
    }

    // Decides whether an attempt counts as answered. Any status below 500 with a JSON object as
    // its body ends the Call, so a 4xx refusal in that form is reported and not repeated.
    void onAnswer() {
        // The full answer is already in the parser, so an error while closing changes nothing.
        beast::error_code ignored;
        stream_->socket().shutdown(tcp::socket::shutdown_both, ignored);
        const auto& response = parser_->get();
        // A busy or failing server did nothing; ask again.
        if (response.result_int() >= 500)
            return retryOrGiveUp("the server answered HTTP " + std::to_string(response.result_int()));
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // and so fails the next check.
        auto answer = json::parse(response.body(), nullptr, false);
        if (!answer.is_object()) return retryOrGiveUp("the answer is not a JSON object");
        finish({true, std::move(answer)});
    }

    // Every failed step ends up here. With the default options the pauses are 250, 500, 1000,
    // 2000, 4000 and 8000 ms, then 10000 ms three times, since 16000 is cut to the maximum: nine
    // pauses between ten attempts, about 46 seconds in all, besides the time the attempts take.
    void retryOrGiveUp(const std::string& why) {
        if (attemptsLeft_ <= 0) {
            std::cerr << "rummy-room-server: " << what_ << " did not reach the web API (" << why << ")\n";
            return finish({});
        }
        ++*retries_;
        std::cerr << "rummy-room-server: " << what_ << " did not reach the web API (" << why << "); trying again in "
                  << delay_.count() << " ms\n";
        timer_.expires_after(delay_);
        // Doubled only after the timer is set, so the pause just logged is the one that is waited.
        delay_ = std::min(delay_ * 2, endpoint_->options.maxRetryDelay);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            // An error means the wait was cancelled; the chain then ends without calling done.
            if (!ec) self->start();
        });
    }

    // Hands over the result at most once. The callback is moved out and the member emptied before
    // the call, so whatever the callback captured is released when this returns.
    void finish(const Result& result) {
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done(result);
    }

    asio::io_context& io_;
    // Must stay declared above delay_, which is initialised from it: members are initialised in
    // the order of declaration, and the constructor's parameter has been moved from by then.
    std::shared_ptr<const Endpoint> endpoint_;
    // Shared with the ApiSettlement, so a Call that outlives it can still count.
    std::shared_ptr<std::uint64_t> retries_;
    std::string what_;
    int attemptsLeft_;
    std::chrono::milliseconds delay_;
    Done done_;
    tcp::resolver resolver_;
    asio::steady_timer timer_;
    http::request<http::string_body> request_;
    // Optional so that start() can replace the stream, and with it the old socket, for each
    // attempt.
    std::optional<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::string_body>> parser_;
};

ApiSettlement::ApiSettlement(asio::io_context& io, Options options)
    : io_(io), retries_(std::make_shared<std::uint64_t>(0)) {
    static const std::regex address(R"(^http://([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?(/[^?#\s]*)?$)");
    std::smatch parts;
    if (!std::regex_match(options.url, parts, address))
        throw std::invalid_argument("the web API address must look like http://127.0.0.1:PORT, not \"" + options.url +
                                    "\"");
    // Plain HTTP would carry the service key in the clear past this machine.
    const auto host = parts[1].str();
    const bool loopback = host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
    if (!loopback)
        throw std::invalid_argument("the web API must be on this machine (127.0.0.1, localhost or [::1]), not \"" +
                                    host + "\": the service key goes over plain HTTP");
    if (options.serviceKey.empty()) throw std::invalid_argument("the service key for the web API is empty");
    if (options.settleAttempts < 1) options.settleAttempts = 1;
    auto endpoint = std::make_shared<Endpoint>();
    endpoint->host = parts[1].str();
    // The brackets belong to the URL form only; the resolver takes the bare address, so "[::1]"
    // becomes "::1".
    if (endpoint->host.front() == '[') endpoint->host = endpoint->host.substr(1, endpoint->host.size() - 2);
    endpoint->port = parts[3].matched ? parts[3].str() : "80";
    const auto path = parts[4].str();
    endpoint->target = path.empty() || path == "/" ? kDefaultTarget : path;
    endpoint->serviceKey = std::move(options.serviceKey);
    // A moved-from string may still hold text; clearing it keeps a second copy of the key out of
    // the stored options.
    options.serviceKey.clear();
    endpoint->options = std::move(options);
    endpoint_ = std::move(endpoint);
}

// Calls in flight keep what they need themselves and end with the io_context.
ApiSettlement::~ApiSettlement() = default;

// The counter is a plain integer that handlers change without a lock, so read it on the thread
// that runs the io_context.
std::uint64_t ApiSettlement::retries() const { return *retries_; }

// Reports -1 for every failure alike: no answer, a refusal, or a spendable_paise that is missing
// or not an integer in text form.
void ApiSettlement::balance(const std::string& userId, std::function<void(std::int64_t paise)> done) {
    auto call = std::make_shared<Call>(
        io_, endpoint_, retries_, "the balance of " + userId, Fields{{"TAG", "ROOM_BALANCE"}, {"user_id", userId}}, 1,
        [done = std::move(done)](const Call::Result& result) mutable {
            std::int64_t paise = -1;
            if (result.reached && isOk(result.answer))
                paise = firstRecordInteger(result.answer, "spendable_paise").value_or(-1);
            deliver("a balance", done, paise);
        });
    call->start();
}

// With ok false, a filled list names the users the server refused; an empty one means that it was
// not reached or named nobody.
void ApiSettlement::reserve(const std::string& dealId, const std::vector<Hold>& holds,
                            std::function<void(bool ok, std::vector<std::string> refused)> done) {
    Fields fields{{"TAG", "ROOM_RESERVE"}, {"deal_id", dealId}, {"holds", amountList(holds).dump()}};
    auto call = std::make_shared<Call>(
        io_, endpoint_, retries_, "the stakes of deal " + dealId, std::move(fields), 1,
        [done = std::move(done)](const Call::Result& result) mutable {
            std::vector<std::string> refused;
            const bool ok = result.reached && isOk(result.answer);
            if (result.reached && !ok) {
                const auto data = result.answer.find("data");
                // Entries without a text user_id are skipped, so the list can be shorter than the
                // server's.
                if (data != result.answer.end() && data->is_array())
                    for (const auto& user : *data)
                        if (user.is_object() && user.contains("user_id") && user["user_id"].is_string())
                            refused.push_back(user["user_id"].get<std::string>());
            }
            deliver("a reservation", done, ok, std::move(refused));
        });
    call->start();
}

void ApiSettlement::record(const std::string& dealId, const std::string& tableId, const nlohmann::json& record,
                           std::function<void(bool ok)> done) {
    // Invalid UTF-8 in the record is written as the replacement character; by default dump() would
    // throw on it.
    Fields fields{{"TAG", "ROOM_RECORD"},
                  {"deal_id", dealId},
                  {"table_id", tableId},
                  {"record", record.dump(-1, ' ', false, json::error_handler_t::replace)}};
    // Sent again like a settlement: the server keeps the first record of a deal id, so a repeat is harmless,
    // and a game's score board and its recount need every deal.
    auto call = std::make_shared<Call>(io_, endpoint_, retries_, "the record of deal " + dealId, std::move(fields),
                                       endpoint_->options.settleAttempts,
                                       [done = std::move(done), dealId](const Call::Result& result) mutable {
                                           const bool ok = result.reached && isOk(result.answer);
                                           if (result.reached && !ok)
                                               std::cerr << "rummy-room-server: the web API refused the record of "
                                                            "deal "
                                                         << dealId << ": " << messageOf(result.answer) << "\n";
                                           deliver("a record", done, ok);
                                       });
    call->start();
}

// Everything needed from the deal is copied into the fields or the callback before this returns,
// so the caller need not keep it. ok is false both for a refusal and when all attempts failed;
// only the log tells them apart.
void ApiSettlement::settle(const Deal& deal, std::function<void(bool ok)> done) {
    Fields fields{{"TAG", "ROOM_SETTLE"},
                  {"deal_id", deal.dealId},
                  {"table_id", deal.tableId},
                  {"changes", amountList(deal.changes).dump()},
                  {"fee_paise", std::to_string(deal.feePaise)},
                  {"record", deal.record.dump(-1, ' ', false, json::error_handler_t::replace)}};
    // Left out altogether for a deal without holds, rather than sent as an empty list.
    if (!deal.holdIds.empty()) fields.emplace_back("hold_ids", json(deal.holdIds).dump());
    auto call =
        std::make_shared<Call>(io_, endpoint_, retries_, "the settlement of deal " + deal.dealId, std::move(fields),
                               endpoint_->options.settleAttempts,
                               [done = std::move(done), dealId = deal.dealId](const Call::Result& result) mutable {
                                   const bool ok = result.reached && isOk(result.answer);
                                   if (result.reached && !ok)
                                       std::cerr << "rummy-room-server: the web API refused the settlement of "
                                                    "deal "
                                                 << dealId << ": " << messageOf(result.answer) << "\n";
                                   deliver("a settlement", done, ok);
                               });
    // The local pointer goes away on return; from here the pending handlers alone keep the Call
    // alive.
    call->start();
}

}  // namespace roomserver
