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
    std::string message() const;
    const nlohmann::json& data() const;
    // The JSON text; texts that are not UTF-8 are replaced rather than thrown over.
    std::string body() const;

private:
    ApiAnswer(std::string status, std::string message, nlohmann::json data);

    // Built once, with the data moved in: records can be large and are never copied.
    nlohmann::json envelope_;
};

}  // namespace api
