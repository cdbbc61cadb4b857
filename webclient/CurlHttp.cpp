#include "webclient/CurlHttp.h"

#include <curl/curl.h>

#include "engine/ServerAddress.h"

#include <exception>
#include <mutex>
#include <stdexcept>

namespace webclient {
namespace {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl failed to start");
    });
}

constexpr std::size_t kIdleEasyHandles = 8;

long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0) : 0L; }

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
}

// The fields in their order, then the files; libcurl copies every value.
curl_mime* multipartForm(CURL* easy, const engine::HttpRequest& request) {
    curl_mime* mime = curl_mime_init(easy);
    if (mime == nullptr) throw std::runtime_error("libcurl could not build a multipart form");
    for (const auto& [name, value] : request.fields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    for (const engine::HttpFile& file : request.files) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, file.field.c_str());
        curl_mime_filename(part, file.fileName.c_str());
        curl_mime_type(part, file.contentType.c_str());
        curl_mime_data(part, file.bytes.data(), file.bytes.size());
    }
    return mime;
}

}  // namespace

struct CurlHttp::Transfer {
    engine::HttpHandle handle = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    Completion done;
    std::string requestBody;
    std::string responseBody;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        if (transfer->responseBody.size() + bytes > kMaxResponseBytes) {
            transfer->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        transfer->responseBody.append(data, bytes);
        return bytes;
    }
};

CurlHttp::CurlHttp() {
    initialiseCurl();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::runtime_error("libcurl could not create a multi handle");
}

CurlHttp::~CurlHttp() {
    for (auto& [handle, transfer] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    transfers_.clear();
    for (void* easy : idleEasy_) curl_easy_cleanup(static_cast<CURL*>(easy));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string CurlHttp::encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        appendEscaped(out, name);
        out.push_back('=');
        appendEscaped(out, value);
    }
    return out;
}

engine::HttpHandle CurlHttp::post(engine::HttpRequest request, Completion done) {
    return start(std::move(request), std::move(done), true);
}

engine::HttpHandle CurlHttp::get(engine::HttpRequest request, Completion done) {
    return start(std::move(request), std::move(done), false);
}

engine::HttpHandle CurlHttp::start(engine::HttpRequest request, Completion done, bool isPost) {
    // The last guard whatever a screen or a setting asks for: nothing in plain text to another machine.
    if (auto why = engine::ServerAddress::plainTextRefusal(request.url)) {
        engine::HttpResponse refused;
        refused.error = *why;
        const engine::HttpHandle handle = nextHandle_++;
        ready_.push_back({handle, std::move(done), std::move(refused)});
        return handle;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->handle = nextHandle_++;
    transfer->done = std::move(done);
    transfer->easy = static_cast<CURL*>(takeEasyHandle());
    if (transfer->easy == nullptr) throw std::runtime_error("libcurl could not create a transfer");
    CURL* easy = transfer->easy;

    std::string url = request.url;
    if (isPost && !request.files.empty()) {
        transfer->mime = multipartForm(easy, request);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
        // A picture is larger than libcurl's threshold for asking "100-continue" first, and waiting
        // for that answer costs a second against a server that does not send one.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    } else if (isPost) {
        transfer->requestBody = encodeForm(request.fields);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
    } else if (!request.fields.empty()) {
        url.push_back(url.find('?') == std::string::npos ? '?' : '&');
        url.append(encodeForm(request.fields));
    }
    for (const auto& [name, value] : request.headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK)
        throw std::runtime_error("libcurl could not start a transfer");
    const auto handle = transfer->handle;
    transfers_.emplace(handle, std::move(transfer));
    return handle;
}

void CurlHttp::cancel(engine::HttpHandle handle) {
    const auto found = transfers_.find(handle);
    if (found != transfers_.end()) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), found->second->easy);
        transfers_.erase(found);
    }
    // A transfer that finished in this poll but whose completion has not run yet is dropped too.
    std::erase_if(ready_, [handle](const Finished& finished) { return finished.handle == handle; });
}

void CurlHttp::collectFinished() {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        const CURLcode result = message->data.result;
        engine::HttpResponse response;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &response.status);
        response.completed = result == CURLE_OK && response.status > 0;
        if (response.completed) {
            response.body = std::move(transfer->responseBody);
        } else if (transfer->tooLarge) {
            response.error = "the answer is larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else {
            response.error = transfer->error[0] != '\0' ? transfer->error : curl_easy_strerror(result);
        }
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), message->easy_handle);
        keepEasyHandle(transfer->easy);
        transfer->easy = nullptr;
        const auto found = transfers_.find(transfer->handle);
        ready_.push_back({transfer->handle, std::move(found->second->done), std::move(response)});
        transfers_.erase(found);
    }
}

void* CurlHttp::takeEasyHandle() {
    if (idleEasy_.empty()) return curl_easy_init();
    void* easy = idleEasy_.back();
    idleEasy_.pop_back();
    return easy;
}

void CurlHttp::keepEasyHandle(void* easy) {
    if (idleEasy_.size() >= kIdleEasyHandles) {
        curl_easy_cleanup(static_cast<CURL*>(easy));
        return;
    }
    curl_easy_reset(static_cast<CURL*>(easy));
    idleEasy_.push_back(easy);
}

void CurlHttp::poll() {
    collectFinished();
    // Each completion may post or cancel requests; cancel() also removes from ready_.
    std::exception_ptr firstFailure;
    while (!ready_.empty()) {
        Finished finished = std::move(ready_.front());
        ready_.pop_front();
        try {
            if (finished.done) finished.done(finished.response);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void CurlHttp::wait(int milliseconds) {
    int events = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, milliseconds, &events);
}

}  // namespace webclient
