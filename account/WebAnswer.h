#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The envelope every web API answer comes in: "status" ("OK" exactly means success), "message" (text
// for the player) and "data" (an array whose first element is the record for user answers; an object
// from the verification service).
class WebAnswer {
public:
    // The envelope, or nothing when the body is not a JSON object.
    static std::optional<WebAnswer> parse(std::string_view body);

    bool isOk() const;
    // The "message" text; empty when missing.
    std::string message() const;
    // data[0], or an empty object when there is none, so reading a field of it gives empty text and a
    // number read from it fails like any missing number.
    const nlohmann::json& record() const;
    // "data" as it came (null when missing).
    const nlohmann::json& data() const;
    const nlohmann::json& json() const { return root_; }
    // The HTTP status the envelope came with (200 unless set).
    long httpStatus() const { return httpStatus_; }
    void setHttpStatus(long status) { httpStatus_ = status; }

    static constexpr const char* OK = "OK";

private:
    explicit WebAnswer(nlohmann::json root) : root_(std::move(root)) {}
    nlohmann::json root_;
    long httpStatus_ = 200;
};
