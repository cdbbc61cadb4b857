#pragma once
#include <string>

// The one meaning of "--api URL" for every program that talks to our servers: the web API server's
// address, "http://host:port" (the form ./play prints), or the full endpoint ending in "api/index.php".
// The web pages the app opens are served by the same server, so its base gives their addresses too.
class ApiAddress {
public:
    static constexpr const char* kEndpointPath = "api/index.php";

    // "http://host:port" becomes "http://host:port/api/index.php"; a full endpoint is kept. Throws
    // std::invalid_argument, saying which forms are accepted, for anything but an http(s) address.
    static std::string endpoint(const std::string& url);
    // The server's base ("http://host:port/") of an endpoint ending in "api/index.php".
    static std::string serverBase(const std::string& endpoint);
};
