/*
 * Runs three patterns in turn over a copy of the line, putting the mask in place of what they
 * match.
 */
#include "engine/LogRedactor.h"

#include <re2/re2.h>

namespace engine {

namespace {

const RE2& bearerPattern() {
    static const RE2 pattern(R"((?i)(bearer\s+)[A-Za-z0-9._~+/=-]+)");
    return pattern;
}

const RE2& sessionTokenPattern() {
    static const RE2 pattern(R"(v1\.[0-9]+\.[0-9]+\.[0-9a-f]{64})");
    return pattern;
}

// A secret-naming key, then its separator (":", "=", " : ", with optional quotes), then the value.
const RE2& keyValuePattern() {
    static const RE2 pattern(
        R"((?i)((?:password|passwd|pwd|token|otp|secret|api_key|apikey|authorization)[a-z_]*"?\s*[:=]\s*"?)([^"&\s,;}]+))");
    return pattern;
}

}  // namespace

std::string LogRedactor::redact(std::string_view line) {
    std::string out(line);
    const std::string mask(kMask);
    // Bearer goes first: in "authorization: Bearer abc" the key-value pattern masks only the word
    // Bearer, and after that this pattern could no longer find abc.
    RE2::GlobalReplace(&out, bearerPattern(), "\\1" + mask);
    RE2::GlobalReplace(&out, sessionTokenPattern(), mask);
    RE2::GlobalReplace(&out, keyValuePattern(), "\\1" + mask);
    return out;
}

}  // namespace engine
