/*
 * Sends one blocking HTTP request per call through libcurl and gathers status, headers and body
 * into a Response. get and post both go through send, which makes a new curl handle each time, so
 * no connection or cookie carries over between calls. The callbacks write straight into the
 * Response while the transfer runs; form and encode prepare bodies for post.
 */
#include "tests/support/PageClient.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace {

// libcurl may call this several times per answer, so it appends. Returning anything but the full
// size would abort the transfer.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Called once per header line. The status line and the closing blank line have no colon and are
// skipped. Names are stored in lower case, since HTTP ignores their case, and a repeated header
// keeps its last value.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

struct EasyCloser {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCloser {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

// The name must be given in lower case to match the stored keys; a missing header and an empty one
// both give an empty string.
std::string PageClient::Response::header(const std::string& lowerCaseName) const {
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

PageClient::Response PageClient::get(const std::string& url) { return send("GET", url); }

PageClient::Response PageClient::post(const std::string& url, const std::string& body, const std::string& contentType) {
    return send("POST", url, body, contentType);
}

PageClient::Response PageClient::send(const std::string& method, const std::string& url, const std::string& body,
                                      const std::string& contentType) {
    Response response;
    std::unique_ptr<CURL, EasyCloser> curl(curl_easy_init());
    std::unique_ptr<curl_slist, ListCloser> headers;
    if (!contentType.empty()) headers.reset(curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str()));
    // No "Expect: 100-continue" round trip for larger bodies.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    // A POST sets its fields even when the body is empty, so curl treats it as a request with a
    // zero-length body. curl does not copy the data, so body has to live until the transfer ends,
    // and the explicit size lets it contain zero bytes.
    if (method == "POST" || !body.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &response.headers);
    // Keeps curl from using signals for its timeouts, which matters when requests run on several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    const auto code = curl_easy_perform(curl.get());
    // Only a failed transfer ends here; an answer such as 404 still counts as completed, with its
    // code in status. What arrived before a failure stays in the Response.
    if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        return response;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    response.completed = true;
    return response;
}

// Names and values are encoded separately, so the '=' and '&' between them stay unambiguous: the
// pair "a b" and "c&d" becomes a%20b=c%26d.
std::string PageClient::form(const Fields& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) text.push_back('&');
        text += encode(name) + "=" + encode(value);
    }
    return text;
}

std::string PageClient::encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, since a byte above 127 in a signed char would give a negative index into
    // kHex. The byte 0xC3 becomes %C3: high half 12, low half 3.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}
