#pragma once
#include <string>
#include <string_view>

namespace engine {

// Removes secrets from a log line before it is written anywhere: values of keys that name passwords,
// tokens, OTPs, secrets and keys (in JSON, form or "key : value" spelling), bearer credentials and our
// signed session tokens.
class LogRedactor {
public:
    static std::string redact(std::string_view line);
    static constexpr std::string_view kMask = "[redacted]";
};

}  // namespace engine
