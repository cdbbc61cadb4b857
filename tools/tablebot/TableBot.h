#pragma once
#include "roomclient/Endpoint.h"
#include "roomclient/RoomServerTypes.h"
#include "tools/tablebot/TableBotBrain.h"
#include "tools/tablebot/WebApiSignIn.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace boost::asio::ssl {
class context;
}
namespace roomclient {
class ClientConnection;
}

// One table bot's connection to the room server, on an io_context that several bots share (one thread
// runs them all). It connects with the web API's session token, joins a table room with the wanted
// properties (or creates one), hands every message of the table's game logic to its TableBotBrain and
// sends the brain's answers as chat. Every answer with a failing result code counts as a protocol error.
class TableBot : public std::enable_shared_from_this<TableBot> {
public:
    struct Settings {
        roomclient::Endpoint endpoint;
        boost::asio::ssl::context* tls = nullptr;  // for a wss:// endpoint
        std::string appKey;
        roomclient::RoomProperties properties;
        int seats = 2;
        int deals = 1;  // 0: join the table and leave again without asking for a seat
        int games = 0;  // more than 0: play this many whole games (Pool, Deals) and leave, whatever the deals
        TableBotBrain::DropPlan dropPlan = TableBotBrain::DropPlan::strategy;
        bool rejoin = false;
        bool split = false;
        std::chrono::milliseconds timeout{60'000};  // the longest wait for the next step of the game
        std::ostream* log = nullptr;
        std::ostream* results = nullptr;  // one JSON line per join and per deal, when set
    };
    enum class Outcome { Running, Done, NoDeal, Failed };

    TableBot(boost::asio::io_context& io, Settings settings, WebApiSignIn::Session session);
    ~TableBot();

    // Connects and looks for a table; joined runs once the table confirmed the join (or it failed), ended
    // once the bot is done, either way.
    void start(std::function<void()> joined, std::function<void()> ended);

    Outcome outcome() const { return outcome_; }
    const TableBotBrain& brain() const { return brain_; }
    // The room server's refusals and the brain's protocol errors together.
    std::vector<std::string> protocolErrors() const;
    const std::string& failure() const { return failure_; }
    const std::string& userId() const { return session_.userId; }

private:
    using Answer = std::function<void(int result, const nlohmann::json& frame)>;

    void request(nlohmann::json body, Answer answer);
    // Sends what the request allowance permits now, the rest when it has refilled.
    void drainOutbox();
    void onFrame(const std::string& text);
    void onChat(const nlohmann::json& frame);
    void send(const std::vector<std::string>& texts);
    void findTable();
    void createTable();
    void joinRoom(const std::string& roomId);
    void afterMessage();
    void reportJoin();
    void reportDeal(const DealRecord& deal);
    void leave();
    void writeDeals();
    void end(Outcome outcome, const std::string& failure = {});
    void armWatchdog();
    void onWatchdog();
    void refuse(const std::string& what);
    void say(const std::string& line) const;

    boost::asio::io_context& io_;
    Settings settings_;
    WebApiSignIn::Session session_;
    TableBotBrain brain_;
    std::shared_ptr<roomclient::ClientConnection> connection_;
    boost::asio::steady_timer watchdog_;
    boost::asio::steady_timer grace_;
    boost::asio::steady_timer pacer_;
    std::deque<std::string> outbox_;
    double tokens_;
    std::chrono::steady_clock::time_point refilled_;
    bool pacing_ = false;
    std::map<std::int64_t, Answer> pending_;
    std::int64_t nextId_ = 1;
    std::vector<std::string> refusals_;
    std::function<void()> joined_;
    std::function<void()> ended_;
    bool reportedJoin_ = false;
    bool leaving_ = false;
    bool dealsWritten_ = false;
    std::size_t reportedDeals_ = 0;
    std::size_t brainErrorsShown_ = 0;
    int progressMark_ = -1;
    Outcome outcome_ = Outcome::Running;
    std::string failure_;
};
