// libFuzzer target for the document upload path: any multipart body either is refused by the form parser
// or gives a form whose file "image" (when there is one) is judged by its own bytes alone: a kind is only
// found where its signature is, and no claim ever makes a file that is none of the kinds acceptable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/api/FormParser.h"
#include "server/api/KycFileType.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkFile(const api::Form::File& file) {
    using Kind = api::KycFileType::Kind;
    const auto kind = api::KycFileType::ofContent(file.content);
    const std::string_view content(file.content);
    if (kind == Kind::Png) check(content.starts_with("\x89PNG\r\n\x1a\n"));
    if (kind == Kind::Jpeg) check(content.starts_with("\xff\xd8\xff"));
    if (kind == Kind::Pdf) check(content.starts_with("%PDF-"));
    check((kind == Kind::None) == api::KycFileType::contentType(kind).empty());
    check(!api::KycFileType::claimsAgree(Kind::None, file.contentType, file.fileName));
    // A file agrees with the claim of its own kind's content type.
    if (kind != Kind::None) check(api::KycFileType::claimsAgree(kind, api::KycFileType::contentType(kind), ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        const auto form = api::FormParser::parse("multipart/form-data; boundary=B", body);
        if (const auto* image = form.file("image")) checkFile(*image);
        for (const auto& file : form.files()) checkFile(file);
    } catch (const api::FormError&) {
        // A refusal with a reason is the expected outcome for most inputs.
    }
    return 0;
}
