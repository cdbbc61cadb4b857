#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace roomtest {

// A stand-in room server on 127.0.0.1 that answers each request with whatever frames its script returns,
// well formed or not, for tests of how the client takes what a server sends. The script runs on the
// server's own thread and gets the connection's number (0 for the first) and the request (a discarded
// value when it was not JSON).
class ScriptedRoomServer {
public:
    using Script = std::function<std::vector<std::string>(int connection, const nlohmann::json& request)>;

    explicit ScriptedRoomServer(Script script);
    ~ScriptedRoomServer();
    ScriptedRoomServer(const ScriptedRoomServer&) = delete;
    ScriptedRoomServer& operator=(const ScriptedRoomServer&) = delete;

    int port() const;

    // The answer a well-behaved server gives: the request's id, the result and the fields.
    static std::string answer(const nlohmann::json& request, int result,
                              nlohmann::json fields = nlohmann::json::object());

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace roomtest
