/*
 * Builds the answer envelope once, through ok or fail, and serves the read accessors and the final
 * text from that same JSON object.
 */
#include "server/api/ApiAnswer.h"

namespace api {

ApiAnswer::ApiAnswer(std::string status, std::string message, nlohmann::json data)
    : envelope_(nlohmann::json::object()) {
    envelope_.emplace("status", std::move(status));
    envelope_.emplace("message", std::move(message));
    envelope_.emplace("data", std::move(data));
}

ApiAnswer ApiAnswer::ok(std::string message, nlohmann::json data) {
    return ApiAnswer(kOk, std::move(message), std::move(data));
}

ApiAnswer ApiAnswer::fail(std::string message, nlohmann::json data) {
    return ApiAnswer(kFailed, std::move(message), std::move(data));
}

// Const operator[] needs the key to exist, which holds because the constructor adds all three.
bool ApiAnswer::isOk() const { return envelope_["status"] == kOk; }

std::string ApiAnswer::message() const { return envelope_["message"].get<std::string>(); }

const nlohmann::json& ApiAnswer::data() const { return envelope_["data"]; }

std::string ApiAnswer::body() const { return envelope_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace api
