#include "server/api/ApiAnswer.h"

namespace api {

ApiAnswer::ApiAnswer(std::string status, std::string message, nlohmann::json data)
    : status_(std::move(status)), message_(std::move(message)), data_(std::move(data)) {}

ApiAnswer ApiAnswer::ok(std::string message, nlohmann::json data) {
    return ApiAnswer(kOk, std::move(message), std::move(data));
}

ApiAnswer ApiAnswer::fail(std::string message, nlohmann::json data) {
    return ApiAnswer(kFailed, std::move(message), std::move(data));
}

bool ApiAnswer::isOk() const { return status_ == kOk; }

std::string ApiAnswer::body() const {
    const nlohmann::json envelope = {{"status", status_}, {"message", message_}, {"data", data_}};
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace api
