#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Http.h"

namespace webclient {

class CurlLibrary;

// The real engine::Http: libcurl's multi interface with one multi handle for the whole run, so
// connections (and their TLS sessions) are kept alive and reused. Nothing blocks: poll(), which the
// engine calls at the start of every frame, moves the transfers on and runs the completions of those
// that finished, on the calling (main) thread. Certificates and host names are verified (libcurl's
// default, never switched off). libcurl itself is opened at the first request (CurlLibrary); when it
// cannot be, every request completes with the reason as its transport error. Main thread only.
class CurlHttp : public engine::Http {
public:
    // A larger answer is cut off and reported as a transport error.
    static constexpr std::size_t kMaxResponseBytes = 16 * 1024 * 1024;

    CurlHttp();
    // Uses this library instead of the program's shared one (which may not be loadable).
    explicit CurlHttp(const CurlLibrary& library);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Posts the fields URL-encoded in their given order; with files, as multipart/form-data.
    engine::HttpHandle post(engine::HttpRequest request, Completion done) override;
    // Fetches the URL with the fields, if any, appended as its query.
    engine::HttpHandle get(engine::HttpRequest request, Completion done) override;
    void cancel(engine::HttpHandle handle) override;
    void poll() override;

    // Sleeps until there is network activity or the time is up; for programs without a frame loop
    // (tools, tests, benchmarks) that would otherwise spin on poll().
    void wait(int milliseconds);
    // Requests whose completion has not run yet (one refused before it left counts until then).
    std::size_t pending() const { return transfers_.size() + ready_.size(); }

    // "a=1&b=x+y": form encoding, UTF-8 bytes percent-escaped, spaces as "+".
    static std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    struct Transfer;
    struct Finished {
        engine::HttpHandle handle;
        Completion done;
        engine::HttpResponse response;
    };

    engine::HttpHandle start(engine::HttpRequest request, Completion done, bool isPost);
    // The library with the multi handle made, opening both on first use; nullptr when it cannot be loaded.
    const CurlLibrary* openLibrary();
    void refuse(engine::HttpHandle handle, Completion done, std::string why);
    void collectFinished();
    void* takeEasyHandle();
    void keepEasyHandle(void* easy);

    const CurlLibrary* library_ = nullptr;
    bool reportedMissing_ = false;
    void* multi_ = nullptr;
    std::map<engine::HttpHandle, std::unique_ptr<Transfer>> transfers_;
    std::deque<Finished> ready_;
    // Finished easy handles, reset and kept for the next requests instead of being rebuilt each time.
    std::vector<void*> idleEasy_;
    engine::HttpHandle nextHandle_ = 1;
};

}  // namespace webclient
