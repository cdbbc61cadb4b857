#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A file sent with a form post, such as a document picture.
struct HttpFile {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

// One form post (or a plain GET for picture downloads). Fields keep the order they were added in,
// because the web API reads some operations positionally in its logs and tests compare bodies.
struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> fields;
    // A post with files goes as multipart/form-data: the fields in their order, then the files.
    std::vector<HttpFile> files;
    std::vector<std::pair<std::string, std::string>> headers;
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
};

struct HttpResponse {
    bool completed = false;  // the transfer finished and a status line was read
    long status = 0;         // HTTP status code when completed
    std::string body;
    std::string error;  // transport error text when not completed
};

using HttpHandle = std::uint64_t;

// HTTP behind an interface: the app uses libcurl polled from the frame loop, tests a recording fake.
// Completion callbacks always run on the main thread, during a frame.
class Http {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    virtual ~Http() = default;

    virtual HttpHandle post(HttpRequest request, Completion done) = 0;
    virtual HttpHandle get(HttpRequest request, Completion done) = 0;
    // Drops a pending request; its completion never runs.
    virtual void cancel(HttpHandle handle) = 0;
    // Called by the engine at the start of every frame; runs finished completions.
    virtual void poll() = 0;
};

}  // namespace engine
