/*
 * Runs HTTP requests through one libcurl multi handle without blocking the caller. start() sets up
 * a Transfer and keeps it in transfers_; poll() moves the network on, turns finished transfers
 * into entries in ready_ and then runs their completions. Refused requests go straight into
 * ready_, so their completions also run from poll() and not inside post() or get(). libcurl is
 * opened by the first request that passes the address check, and multi_ being null means it is not
 * open yet. Used easy handles are reset and kept for later requests.
 */
#include "webclient/CurlHttp.h"

#include <curl/curl.h>

#include "engine/Debug.h"
#include "engine/ServerAddress.h"
#include "webclient/CurlLibrary.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

namespace webclient {
namespace {

// With eight handles resting, the next one to finish is freed instead of kept.
constexpr std::size_t kIdleEasyHandles = 8;

// 2.5 seconds become 2500. Zero or less becomes 0, which libcurl reads as no limit for the whole
// transfer and as its own default for connecting.
long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0) : 0L; }

// Form encoding byte by byte: "a b&c" becomes "a+b%26c", and a UTF-8 letter such as é becomes
// "%C3%A9". The unsigned byte keeps the shift within the 16 hex digits.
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
curl_mime* multipartForm(const CurlLibrary& curl, CURL* easy, const engine::HttpRequest& request) {
    curl_mime* mime = curl.mimeInit(easy);
    if (mime == nullptr) throw std::runtime_error("libcurl could not build a multipart form");
    for (const auto& [name, value] : request.fields) {
        curl_mimepart* part = curl.mimeAddpart(mime);
        curl.mimeName(part, name.c_str());
        // The length is passed along, so a value with zero bytes in it is sent whole.
        curl.mimeData(part, value.data(), value.size());
    }
    for (const engine::HttpFile& file : request.files) {
        curl_mimepart* part = curl.mimeAddpart(mime);
        curl.mimeName(part, file.field.c_str());
        curl.mimeFilename(part, file.fileName.c_str());
        curl.mimeType(part, file.contentType.c_str());
        curl.mimeData(part, file.bytes.data(), file.bytes.size());
    }
    return mime;
}

}  // namespace

// What one request needs while it runs. libcurl holds raw pointers into this object, so it lives
// on the heap and must stay there until its easy handle has left the multi handle.
struct CurlHttp::Transfer {
    explicit Transfer(const CurlLibrary& library) : curl(library) {}
    const CurlLibrary& curl;
    engine::HttpHandle handle = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    Completion done;
    // libcurl does not copy the POST body, so it is kept here for as long as the transfer runs.
    std::string requestBody;
    std::string responseBody;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the form and the headers. It is
        // null once collectFinished() has put it back among the idle ones, and libcurl accepts
        // null for the other two.
        if (easy != nullptr) curl.easyCleanup(easy);
        curl.mimeFree(mime);
        curl.slistFreeAll(headers);
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // Checked before the append, so the stored body never passes the limit; a body of exactly
        // kMaxResponseBytes is accepted.
        if (transfer->responseBody.size() + bytes > kMaxResponseBytes) {
            transfer->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        transfer->responseBody.append(data, bytes);
        return bytes;
    }
};

CurlHttp::CurlHttp() = default;

CurlHttp::CurlHttp(const CurlLibrary& library) : library_(&library) {}

CurlHttp::~CurlHttp() {
    if (multi_ == nullptr) return;  // nothing was ever sent: libcurl was never opened
    // Easy handles must leave the multi handle before clear() frees them, and the multi handle
    // goes last. Completions of requests still open are not run.
    for (auto& [handle, transfer] : transfers_)
        library_->multiRemoveHandle(static_cast<CURLM*>(multi_), transfer->easy);
    transfers_.clear();
    for (void* easy : idleEasy_) library_->easyCleanup(static_cast<CURL*>(easy));
    library_->multiCleanup(static_cast<CURLM*>(multi_));
}

const CurlLibrary* CurlHttp::openLibrary() {
    if (multi_ != nullptr) return library_;
    // The first request opens libcurl, so starting the app (and its first picture) does not wait for it.
    if (library_ == nullptr) library_ = &CurlLibrary::shared();
    // A library that did not load is logged once, yet each later request comes through here again
    // and is refused.
    if (!library_->loaded()) {
        if (!reportedMissing_) engine::Debug::Log("no web requests: " + library_->error());
        reportedMissing_ = true;
        return nullptr;
    }
    multi_ = library_->multiInit();
    if (multi_ == nullptr) throw std::runtime_error("libcurl could not create a multi handle");
    return library_;
}

void CurlHttp::refuse(engine::HttpHandle handle, Completion done, std::string why) {
    engine::HttpResponse refused;
    refused.error = std::move(why);
    // Queued under its handle, so cancel() can still drop it before the completion runs.
    ready_.push_back({handle, std::move(done), std::move(refused)});
}

std::string CurlHttp::encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // The separator goes in before each pair but the first: a=1 and b="x y" give "a=1&b=x+y".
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
        const engine::HttpHandle handle = nextHandle_++;
        refuse(handle, std::move(done), *why);
        return handle;
    }
    const CurlLibrary* library = openLibrary();
    if (library == nullptr) {
        const engine::HttpHandle handle = nextHandle_++;
        // openLibrary() has set library_ even when it returns null, so the reason can be read from
        // it.
        refuse(handle, std::move(done), library_->error());
        return handle;
    }
    const CurlLibrary& curl = *library;
    auto transfer = std::make_unique<Transfer>(curl);
    transfer->handle = nextHandle_++;
    transfer->done = std::move(done);
    // May be a used handle; keepEasyHandle() has reset it, so the options below start from
    // libcurl's defaults.
    transfer->easy = static_cast<CURL*>(takeEasyHandle());
    if (transfer->easy == nullptr) throw std::runtime_error("libcurl could not create a transfer");
    CURL* easy = transfer->easy;

    std::string url = request.url;
    if (isPost && !request.files.empty()) {
        transfer->mime = multipartForm(curl, easy, request);
        curl.easySetopt(easy, CURLOPT_MIMEPOST, transfer->mime);
        // A picture is larger than libcurl's threshold for asking "100-continue" first, and waiting
        // for that answer costs a second against a server that does not send one.
        transfer->headers = curl.slistAppend(transfer->headers, "Expect:");
    } else if (isPost) {
        transfer->requestBody = encodeForm(request.fields);
        curl.easySetopt(easy, CURLOPT_POST, 1L);
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
    } else if (!request.fields.empty()) {
        // A query already in the address is continued: "/list?a=1" with b=2 becomes
        // "/list?a=1&b=2".
        url.push_back(url.find('?') == std::string::npos ? '?' : '&');
        url.append(encodeForm(request.fields));
    }
    for (const auto& [name, value] : request.headers)
        transfer->headers = curl.slistAppend(transfer->headers, (name + ": " + value).c_str());

    // libcurl copies string options such as this one, so the local url may go out of scope.
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which is needed in a program with several
    // threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeoutSeconds));
    // The list is not copied; the Transfer owns it and frees it after the easy handle is done with
    // it.
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    // Lets collectFinished() get from an easy handle back to its Transfer. The pointer stays good
    // when the unique_ptr moves into the map, since the object itself does not move.
    curl.easySetopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (curl.multiAddHandle(static_cast<CURLM*>(multi_), easy) != CURLM_OK)
        throw std::runtime_error("libcurl could not start a transfer");
    // Copied out first, because transfer is empty after the move and the handle is still to be
    // returned.
    const auto handle = transfer->handle;
    transfers_.emplace(handle, std::move(transfer));
    return handle;
}

void CurlHttp::cancel(engine::HttpHandle handle) {
    // An unknown or already completed handle is no error. For a running one, leaving the multi
    // handle must come before the erase, which frees the easy handle.
    const auto found = transfers_.find(handle);
    if (found != transfers_.end()) {
        library_->multiRemoveHandle(static_cast<CURLM*>(multi_), found->second->easy);
        transfers_.erase(found);
    }
    // A transfer that finished in this poll but whose completion has not run yet is dropped too.
    std::erase_if(ready_, [handle](const Finished& finished) { return finished.handle == handle; });
}

void CurlHttp::collectFinished() {
    if (multi_ == nullptr) return;
    const CurlLibrary& curl = *library_;
    int running = 0;
    // Does what can be done now without waiting. Completions are not called in this loop, so they
    // cannot change transfers_ while its messages are being read.
    curl.multiPerform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl.multiInfoRead(static_cast<CURLM*>(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl.easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        // Read before multiRemoveHandle(), after which libcurl no longer keeps the message valid.
        const CURLcode result = message->data.result;
        engine::HttpResponse response;
        curl.easyGetinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &response.status);
        // Completed means that an answer came, not that the server agreed: a 404 or 500 counts
        // too, and its body is handed on.
        response.completed = result == CURLE_OK && response.status > 0;
        if (response.completed) {
            response.body = std::move(transfer->responseBody);
        } else if (transfer->tooLarge) {
            response.error = "the answer is larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        } else {
            // The transfer's own error text says more than the general one for the code, but
            // libcurl does not fill it for every failure.
            response.error = transfer->error[0] != '\0' ? transfer->error : curl.easyStrerror(result);
        }
        curl.multiRemoveHandle(static_cast<CURLM*>(multi_), message->easy_handle);
        keepEasyHandle(transfer->easy);
        // Without this the erase below would free a handle that now rests in idleEasy_ or has been
        // freed already.
        transfer->easy = nullptr;
        const auto found = transfers_.find(transfer->handle);
        ready_.push_back({transfer->handle, std::move(found->second->done), std::move(response)});
        transfers_.erase(found);
    }
}

void* CurlHttp::takeEasyHandle() {
    if (idleEasy_.empty()) return library_->easyInit();
    void* easy = idleEasy_.back();
    idleEasy_.pop_back();
    return easy;
}

void CurlHttp::keepEasyHandle(void* easy) {
    if (idleEasy_.size() >= kIdleEasyHandles) {
        library_->easyCleanup(static_cast<CURL*>(easy));
        return;
    }
    // The reset clears the options, among them the pointers into the Transfer that is about to be
    // destroyed.
    library_->easyReset(static_cast<CURL*>(easy));
    idleEasy_.push_back(easy);
}

void CurlHttp::poll() {
    collectFinished();
    // Each completion may post or cancel requests; cancel() also removes from ready_.
    std::exception_ptr firstFailure;
    while (!ready_.empty()) {
        // Taken off the queue before it runs, so the completion may change ready_ freely; a
        // request refused inside a completion is answered in this same loop.
        Finished finished = std::move(ready_.front());
        ready_.pop_front();
        try {
            if (finished.done) finished.done(finished.response);
        } catch (...) {
            // One failing completion does not keep the others from running; the first exception is
            // thrown again after the loop, and later ones are dropped.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void CurlHttp::wait(int milliseconds) {
    if (multi_ == nullptr) {
        // Nothing can be on its way; a refused request is ready at the next poll().
        if (ready_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    int events = 0;
    // Sleeps until a transfer has something to do or the time is up; the results are still
    // collected by the next poll().
    library_->multiPoll(static_cast<CURLM*>(multi_), nullptr, 0, milliseconds, &events);
}

}  // namespace webclient
