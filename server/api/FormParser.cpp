/*
 * Turns a request body into a Form, choosing the URL-encoded or the multipart reader by media
 * type. Both readers cut the body into views first and copy the pieces into the form only after
 * checkName() and checkText() have passed them. The first fault throws FormError and the partly
 * filled form is dropped, so a caller gets a complete form or none.
 */
#include "server/api/FormParser.h"

#include <algorithm>
#include <cctype>

namespace api {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Removes one surrounding pair of quotes; backslash escapes inside are left as they are.
std::string_view unquote(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// Returns -1 for a character that is no hex digit, which urlDecode() reports as a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of parameter `key` in a header such as `form-data; name="a"; filename="b.png"`.
std::string_view headerParameter(std::string_view header, std::string_view key) {
    std::size_t pos = 0;
    // The last item has end equal to the header's size, so pos moves one past it and the loop
    // stops. With pos equal to the size, substr() is still valid and gives an empty item.
    while (pos <= header.size()) {
        const auto end = std::min(header.find(';', pos), header.size());
        const auto item = trim(header.substr(pos, end - pos));
        const auto eq = item.find('=');
        // Only the header's side is lowered, so key must be passed in lower case. The value keeps
        // its case, which matters for a boundary.
        if (eq != std::string_view::npos && lower(trim(item.substr(0, eq))) == key)
            return unquote(trim(item.substr(eq + 1)));
        pos = end + 1;
    }
    return {};
}

}  // namespace

Form FormParser::parse(std::string_view contentType, std::string_view body) {
    const auto semicolon = contentType.find(';');
    const std::string mediaType = lower(trim(contentType.substr(0, semicolon)));
    // A request with neither a type nor a body is read as an empty form instead of being refused.
    if (mediaType == "application/x-www-form-urlencoded" || (mediaType.empty() && body.empty()))
        return parseUrlEncoded(body);
    if (mediaType == "multipart/form-data") {
        const auto boundary = semicolon == std::string_view::npos
                                  ? std::string_view{}
                                  : headerParameter(contentType.substr(semicolon + 1), "boundary");
        if (boundary.empty() || boundary.size() > 70) throw FormError("The multipart form has no valid boundary.");
        return parseMultipart(body, boundary);
    }
    throw FormError("Unsupported content type; post the form URL-encoded.");
}

Form FormParser::parseUrlEncoded(std::string_view body) {
    Form form;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < body.size()) {
        const auto end = std::min(body.find('&', pos), body.size());
        const auto pair = body.substr(pos, end - pos);
        pos = end + 1;
        // Empty pieces are skipped before counting: "a=1&&b" gives two fields, a with "1" and b
        // with empty text.
        if (pair.empty()) continue;
        if (++count > kMaxFields) throw FormError("The form has too many fields.");
        const auto eq = pair.find('=');
        // Decoding comes after the split, so an escaped "&" or "=" (%26, %3D) stays part of the
        // text.
        std::string name = urlDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : urlDecode(pair.substr(eq + 1));
        checkName(name);
        checkText(value);
        form.add(std::move(name), std::move(value));
    }
    return form;
}

Form FormParser::parseMultipart(std::string_view body, std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter, so it is not included in the
    // part's content.
    const std::string nextDelimiter = "\r\n" + delimiter;
    Form form;
    // Anything before the first delimiter is ignored.
    auto pos = body.find(delimiter);
    if (pos == std::string_view::npos) throw FormError("The multipart form is malformed.");
    pos += delimiter.size();
    std::size_t count = 0;
    // At the top of each round pos stands just behind a delimiter: "--" there ends the form, a
    // line break starts another part. A body that stops at this point yields an empty substr() and
    // is refused as malformed.
    for (;;) {
        if (body.substr(pos, 2) == "--") return form;
        if (body.substr(pos, 2) != "\r\n") throw FormError("The multipart form is malformed.");
        pos += 2;
        if (++count > kMaxFields) throw FormError("The form has too many fields.");

        std::size_t contentStart;
        std::string_view headers;
        // A blank line at once means a part without headers. It has no name either, so checkName()
        // refuses it below.
        if (body.substr(pos, 2) == "\r\n") {
            contentStart = pos + 2;
        } else {
            const auto headersEnd = body.find("\r\n\r\n", pos);
            if (headersEnd == std::string_view::npos) throw FormError("The multipart form is malformed.");
            headers = body.substr(pos, headersEnd - pos);
            contentStart = headersEnd + 4;
        }
        const auto contentEnd = body.find(nextDelimiter, contentStart);
        if (contentEnd == std::string_view::npos) throw FormError("The multipart form is malformed.");
        const auto content = body.substr(contentStart, contentEnd - contentStart);
        pos = contentEnd + nextDelimiter.size();

        std::string_view disposition, partType;
        std::size_t linePos = 0;
        // Lines without a colon are skipped, and a repeated header keeps its last value.
        while (linePos < headers.size()) {
            const auto lineEnd = std::min(headers.find("\r\n", linePos), headers.size());
            const auto line = headers.substr(linePos, lineEnd - linePos);
            linePos = lineEnd + 2;
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const auto key = lower(trim(line.substr(0, colon)));
            if (key == "content-disposition") disposition = trim(line.substr(colon + 1));
            if (key == "content-type") partType = trim(line.substr(colon + 1));
        }
        const std::string name(headerParameter(disposition, "name"));
        checkName(name);
        if (disposition.find("filename") != std::string_view::npos) {
            const std::string fileName(headerParameter(disposition, "filename"));
            checkText(fileName);
            checkText(partType);
            // The content is stored unchecked because a file may hold arbitrary bytes; only its
            // names and type must be text.
            form.addFile({name, fileName, std::string(partType), std::string(content)});
        } else {
            checkText(content);
            form.add(name, std::string(content));
        }
    }
}

std::string FormParser::urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Two more characters must follow: in "%41" i + 2 is 2, below the size 3, and the
            // result is 4 * 16 + 1 = 65, "A". "%4" is incomplete and throws.
            const bool complete = i + 2 < text.size();
            const int high = complete ? hexValue(text[i + 1]) : -1;
            const int low = complete ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) throw FormError("The form has a malformed percent escape.");
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Decodes each sequence to its code point, since the bit patterns alone do not show overlong
// forms. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 233, U+00E9.
bool FormParser::isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        char32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07;
        } else {
            return false;
        }
        // Keeps the loop below from reading past the end when a sequence is cut off.
        if (extra >= text.size() - i) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF, for instance, decodes to 0x2F, below the 0x80 that a two-byte form must reach.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void FormParser::checkText(std::string_view text) {
    if (!isValidUtf8(text)) throw FormError("The form is not valid UTF-8 text.");
    // NUL passes the UTF-8 check as an ordinary one-byte character, so it needs its own test.
    if (text.find('\0') != std::string_view::npos) throw FormError("The form contains a NUL character.");
}

void FormParser::checkName(std::string_view name) {
    if (name.empty()) throw FormError("The form has a field without a name.");
    // The limit counts decoded bytes, not characters.
    if (name.size() > kMaxNameBytes) throw FormError("The form has a field name that is too long.");
    checkText(name);
}

}  // namespace api
