/*
 * Turns a server address into its API endpoint and back by adding or cutting one fixed path.
 */
#include "account/ApiAddress.h"

#include <stdexcept>
#include <string_view>

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    // The length is tested first, since the subtraction would wrap round for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string ApiAddress::endpoint(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw std::invalid_argument(
            "--api needs the web API server's address, http://HOST:PORT (or its full "
            "http://HOST:PORT/api/index.php endpoint), not \"" +
            url + "\"");
    if (endsWith(url, kEndpointPath)) return url;
    return url + (url.back() == '/' ? "" : "/") + kEndpointPath;
}

std::string ApiAddress::serverBase(const std::string& endpoint) {
    const std::string_view path = kEndpointPath;
    if (endsWith(endpoint, path)) return endpoint.substr(0, endpoint.size() - path.size());
    return endpoint + (endpoint.empty() || endpoint.back() == '/' ? "" : "/");
}
