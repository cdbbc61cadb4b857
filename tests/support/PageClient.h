#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Plain HTTP for tests of the server's web pages and of a WebDriver: one libcurl transfer a call, the
// answer's status, headers and body as they came (redirects are not followed). Safe from several threads.
class PageClient {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Response {
        bool completed = false;
        long status = 0;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        std::string error;
        std::string header(const std::string& lowerCaseName) const;
    };

    static Response get(const std::string& url);
    static Response post(const std::string& url, const std::string& body,
                         const std::string& contentType = "application/x-www-form-urlencoded");
    static Response send(const std::string& method, const std::string& url, const std::string& body = {},
                         const std::string& contentType = {});
    // The fields URL-encoded as a form body or a query.
    static std::string form(const Fields& fields);
    static std::string encode(std::string_view text);
};
