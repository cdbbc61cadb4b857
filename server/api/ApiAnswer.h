#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace api {

// The answer envelope every operation returns: {"status", "message", "data"}. "OK" is success;
// any refusal carries "FAILED" and a message the app can show as it is.
class ApiAnswer {
public:
    static constexpr const char* kOk = "OK";
    static constexpr const char* kFailed = "FAILED";

    static ApiAnswer ok(std::string message, nlohmann::json data = nlohmann::json::array());
    static ApiAnswer fail(std::string message, nlohmann::json data = nlohmann::json::array());

    bool isOk() const;
    const std::string& message() const { return message_; }
    const nlohmann::json& data() const { return data_; }
    // The JSON text; texts that are not UTF-8 are replaced rather than thrown over.
    std::string body() const;

private:
    ApiAnswer(std::string status, std::string message, nlohmann::json data);

    std::string status_;
    std::string message_;
    nlohmann::json data_;
};

}  // namespace api
