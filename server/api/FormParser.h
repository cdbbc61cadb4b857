#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/api/Form.h"

namespace api {

// Thrown for a body that is not a well-formed form; what() is the text the caller answers with.
class FormError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a request body into a Form. Every text (names and values, after decoding) must be valid
// UTF-8 without NUL characters, since it ends up in the database and in JSON answers.
class FormParser {
public:
    static constexpr std::size_t kMaxFields = 256;
    static constexpr std::size_t kMaxNameBytes = 64;

    // Dispatches on the Content-Type header value; throws FormError for an unsupported type.
    static Form parse(std::string_view contentType, std::string_view body);

    static Form parseUrlEncoded(std::string_view body);
    static Form parseMultipart(std::string_view body, std::string_view boundary);

    // Percent escapes become bytes and "+" a space; throws FormError on a broken escape.
    static std::string urlDecode(std::string_view text);
    static bool isValidUtf8(std::string_view text);

private:
    static void checkText(std::string_view text);
    static void checkName(std::string_view name);
};

}  // namespace api
