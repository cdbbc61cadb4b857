/*
 * Sends single HTTP requests with libcurl and gathers status, headers and body into a Response.
 * post and get both go through perform, which makes a new handle for each call, so no connection
 * or cookie carries over. libcurl delivers the reply through two callbacks that fill the Response
 * while the transfer runs. multipart only builds a body, which the caller sends with a content
 * type naming the same boundary.
 */
#include "tests/api/RawHttp.h"

#include <curl/curl.h>

#include <cctype>

namespace {

// May be called several times for one body, so it appends. Returning anything but the full size
// makes libcurl abort the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Called once per header line. Lines without a colon, such as the status line and the closing
// blank line, are skipped. Names are lowercased for lookup, and a repeated header keeps its last
// value.
std::size_t appendHeader(char* data, std::size_t size, std::size_t count, void* target) {
    const std::string line(data, size * count);
    // Splits at the first colon only, so a value such as a URL keeps its own.
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // tolower is undefined for negative values, hence the cast to unsigned char.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(target))[name] = value;
    }
    return size * count;
}

}  // namespace

RawHttp::Response RawHttp::perform(const std::string& url, const std::string* body, const Headers& headers) {
    Response response;
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    // libcurl copies each string into the list, so the temporary may go.
    for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy the body, which must outlive the transfer. The explicit size lets
        // it contain NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    const auto code = curl_easy_perform(curl);
    // Tells whether the transfer finished, not whether the server agreed: a 404 counts as
    // completed.
    response.completed = code == CURLE_OK;
    if (!response.completed) response.error = curl_easy_strerror(code);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // The handle uses this list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return response;
}

RawHttp::Response RawHttp::post(const std::string& url, const std::string& contentType, const std::string& body,
                                const Headers& headers) {
    auto all = headers;
    all.emplace_back("Content-Type", contentType);
    return perform(url, &body, all);
}

RawHttp::Response RawHttp::get(const std::string& url) { return perform(url, nullptr, {}); }

// Contents are inserted unchanged and must not contain the boundary. A part without a file name is
// a plain field, and an empty list gives just the closing boundary line.
std::string RawHttp::multipart(const std::vector<Part>& parts) {
    std::string body;
    for (const auto& part : parts) {
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty()) body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty()) body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.content + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}
