#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "server/api/PageContext.h"

namespace api {

struct ApiReply;

// The web pages the server serves beside its one API endpoint, by their exact path ("/app_payment.php").
// A page answers HTML (or JSON, for the verification service) with a status of its own; it proves who
// the visitor is itself, from a token in the address or the form, never from a user id it is given.
class PageTable {
public:
    using Page = std::function<ApiReply(const PageContext&)>;

    void add(std::string path, Page page);
    const Page* find(std::string_view path) const;

private:
    std::map<std::string, Page, std::less<>> pages_;
};

}  // namespace api
