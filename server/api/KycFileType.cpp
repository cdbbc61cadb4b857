/*
 * Decides what kind of document some bytes are and whether the upload's own description fits. The
 * content is matched against fixed opening bytes, while the content type and the file name are
 * each turned into a kind plus a flag saying whether they claim anything at all. The claimsAgree()
 * method joins these: a silent claim passes, and one that speaks must name the detected kind.
 */
#include "server/api/KycFileType.h"

#include <cctype>
#include <string>

namespace api {
namespace {

// Makes " Image/PNG " and "image/png" compare equal; only spaces and tabs at the ends are dropped.
std::string lowerTrimmedClaim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

KycFileType::Kind KycFileType::ofContent(std::string_view content) {
    // A PNG's signature is followed by its header chunk: length 13, then "IHDR".
    constexpr std::string_view png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // The explicit length 16 above is needed because the signature holds zero bytes, where a plain
    // literal would end.
    if (content.starts_with(png)) return Kind::Png;
    // Start of image, then the first marker.
    if (content.size() >= 4 && content.starts_with("\xff\xd8\xff")) return Kind::Jpeg;
    if (content.starts_with("%PDF-")) return Kind::Pdf;
    return Kind::None;
}

KycFileType::Kind KycFileType::claimedByContentType(std::string_view contentType, bool& claims) {
    // Parameters after a semicolon are cut off: "image/png; x=1" is read as "image/png".
    const auto type = lowerTrimmedClaim(contentType.substr(0, contentType.find(';')));
    claims = !type.empty() && type != "application/octet-stream";
    if (type == "image/png") return Kind::Png;
    if (type == "image/jpeg" || type == "image/jpg" || type == "image/pjpeg") return Kind::Jpeg;
    if (type == "application/pdf") return Kind::Pdf;
    return Kind::None;
}

KycFileType::Kind KycFileType::claimedByName(std::string_view fileName, bool& claims) {
    // Both separators count, so a dot in a folder name is not taken for the start of an extension.
    const auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    const auto dot = fileName.rfind('.');
    // A leading dot starts no extension, so ".pdf" claims nothing, but "scan." claims an empty
    // one, which matches no kind.
    claims = dot != std::string_view::npos && dot > 0;
    if (!claims) return Kind::None;
    const auto extension = lowerTrimmedClaim(fileName.substr(dot + 1));
    if (extension == "png") return Kind::Png;
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return Kind::Jpeg;
    if (extension == "pdf") return Kind::Pdf;
    return Kind::None;
}

bool KycFileType::claimsAgree(Kind kind, std::string_view contentType, std::string_view fileName) {
    if (kind == Kind::None) return false;
    bool typeClaims = false;
    bool nameClaims = false;
    const auto byType = claimedByContentType(contentType, typeClaims);
    const auto byName = claimedByName(fileName, nameClaims);
    // For PNG bytes sent as application/octet-stream and named "scan.jpg", the type is silent but
    // the name says JPEG, so the result is false.
    return (!typeClaims || byType == kind) && (!nameClaims || byName == kind);
}

std::string_view KycFileType::contentType(Kind kind) {
    switch (kind) {
        case Kind::Png:
            return "image/png";
        case Kind::Jpeg:
            return "image/jpeg";
        case Kind::Pdf:
            return "application/pdf";
        case Kind::None:
            break;
    }
    return {};
}

}  // namespace api
