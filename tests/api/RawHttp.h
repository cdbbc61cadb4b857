#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// Requests the app's HTTP client does not make (multipart bodies of any shape, a page's answer headers),
// sent with libcurl as they are given and read to the end.
class RawHttp {
public:
    struct Response {
        bool completed = false;
        long status = 0;
        std::string body;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string error;
        // The header of that name (in lower case); empty when absent.
        std::string header(const std::string& name) const {
            const auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
    };
    struct Part {
        Part(std::string partName, std::string partContent, std::string file = {}, std::string type = {})
            : name(std::move(partName)),
              content(std::move(partContent)),
              fileName(std::move(file)),
              contentType(std::move(type)) {}
        std::string name;
        std::string content;
        std::string fileName;     // a file part when not empty
        std::string contentType;  // of a file part; none when empty
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kBoundary = "kyc-test-boundary-7Hq2";

    static Response post(const std::string& url, const std::string& contentType, const std::string& body,
                         const Headers& headers = {});
    static Response get(const std::string& url);
    // A multipart/form-data body of these parts, with kBoundary.
    static std::string multipart(const std::vector<Part>& parts);
    static std::string multipartType() { return std::string("multipart/form-data; boundary=") + kBoundary; }

private:
    static Response perform(const std::string& url, const std::string* body, const Headers& headers);
};
