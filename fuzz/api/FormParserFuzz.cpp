// libFuzzer target for the web API's form parser: any body, URL-encoded or multipart, either parses
// into fields that are valid UTF-8 without NUL, or is refused with FormError. Nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/api/FormParser.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkForm(const api::Form& form) {
    check(form.fields().size() + form.files().size() <= api::FormParser::kMaxFields);
    for (const auto& [name, value] : form.fields()) {
        check(!name.empty() && name.size() <= api::FormParser::kMaxNameBytes);
        check(api::FormParser::isValidUtf8(name) && api::FormParser::isValidUtf8(value));
        check(value.find('\0') == std::string_view::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* contentType = (data[0] & 1) ? "multipart/form-data; boundary=B" : "application/x-www-form-urlencoded";
    try {
        checkForm(api::FormParser::parse(contentType, body));
    } catch (const api::FormError&) {
        // A refusal with a reason is the expected outcome for most inputs.
    }
    return 0;
}
