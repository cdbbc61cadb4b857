/*
 * Sends one blocking request at a time through a libcurl handle that lives as long as the object.
 * get() and post() both end in perform(), which sets the handle up afresh, lets two callbacks
 * gather body and headers into the reply, and marks it delivered only when the whole transfer
 * succeeded.
 */
#include "tests/money/MoneyHttp.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace {

// libcurl hands over the body in pieces, so they are appended. Returning any other number than it
// passed would abort the transfer.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
    const std::string line(data, size * count);
    const auto colon = line.find(':');
    // The status line has no colon and is skipped, as is the empty line at the end. A header sent
    // twice keeps its last value.
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

struct ListCloser {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

MoneyHttp::MoneyHttp() : curl_(curl_easy_init()) {}

MoneyHttp::~MoneyHttp() { curl_easy_cleanup(curl_); }

MoneyHttp::Reply MoneyHttp::get(const std::string& url) { return perform(url, nullptr, {}); }

MoneyHttp::Reply MoneyHttp::post(const std::string& url, const Fields& fields,
                                 const std::vector<std::string>& headers) {
    const auto body = form(fields);
    return perform(url, &body, headers);
}

MoneyHttp::Reply MoneyHttp::perform(const std::string& url, const std::string* body,
                                    const std::vector<std::string>& headers) {
    Reply reply;
    // The handle keeps its connection (and its settings) from one request to the next: set every one again.
    curl_easy_reset(curl_);
    // A header name with nothing after the colon tells libcurl to leave that header out, so a
    // larger post does not wait for a "100 Continue" before its body.
    std::unique_ptr<curl_slist, ListCloser> list(curl_slist_append(nullptr, "Expect:"));
    // Appending returns the same head again, so the pointer must let go first: reset() would
    // otherwise free the very list it is given.
    for (const auto& header : headers) list.reset(curl_slist_append(list.release(), header.c_str()));
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    if (body) {
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes. The body must outlive curl_easy_perform(), which it
        // does as a local of post().
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else {
        curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply.headers);
    // Many threads run transfers at once, and signals used for timeouts would disturb them.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 60L);
    const auto code = curl_easy_perform(curl_);
    // Part of the body may have been gathered by now, but status stays 0 and delivered false.
    if (code != CURLE_OK) {
        reply.error = curl_easy_strerror(code);
        return reply;
    }
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.delivered = true;
    return reply;
}

std::string MoneyHttp::encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // The high four bits, then the low four: a space, 0x20, becomes %20.
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string MoneyHttp::form(const Fields& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (!text.empty()) text.push_back('&');
        text += encode(name) + "=" + encode(value);
    }
    return text;
}
