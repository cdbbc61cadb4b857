#pragma once
#include <string_view>

namespace api {

// What an uploaded document is, as its own first bytes say: a PNG or JPEG picture or a PDF. What the
// upload claims (its part's Content-Type, its file name's extension) must agree; the stored file is
// served later with the type its bytes decided, never with one the request named.
class KycFileType {
public:
    enum class Kind { None, Png, Jpeg, Pdf };

    static Kind ofContent(std::string_view content);
    // True when neither the content type nor the file name's extension claims another kind than `kind`.
    // An absent claim (no content type, "application/octet-stream", a name without an extension) claims
    // nothing; a claim of anything else (text/plain, "picture.exe") is a mismatch.
    static bool claimsAgree(Kind kind, std::string_view contentType, std::string_view fileName);
    // "image/png", "image/jpeg", "application/pdf"; empty for None.
    static std::string_view contentType(Kind kind);

private:
    static Kind claimedByContentType(std::string_view contentType, bool& claims);
    static Kind claimedByName(std::string_view fileName, bool& claims);
};

}  // namespace api
