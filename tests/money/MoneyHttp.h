#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;

// One client connection of the money test: a libcurl handle of its own that keeps its connection to the
// server open between requests, as a busy app or room server would. Not shared between threads.
class MoneyHttp {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Reply {
        // False when the transfer failed (refused, reset, cut off): the request may or may not have been
        // carried out, so the caller retries it with the same key or counts it as unknown.
        bool delivered = false;
        long status = 0;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        std::string error;
    };

    MoneyHttp();
    ~MoneyHttp();
    MoneyHttp(const MoneyHttp&) = delete;
    MoneyHttp& operator=(const MoneyHttp&) = delete;

    Reply get(const std::string& url);
    // A urlencoded form; each header "Name: value".
    Reply post(const std::string& url, const Fields& fields, const std::vector<std::string>& headers = {});

    static std::string encode(const std::string& text);
    static std::string form(const Fields& fields);

private:
    Reply perform(const std::string& url, const std::string* body, const std::vector<std::string>& headers);

    CURL* curl_ = nullptr;
};
