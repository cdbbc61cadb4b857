#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace api {
class Storage;
}

// rummy-api-admin: the operator's edits of what the web API server keeps, on the server's own database
// (a running server sees each change at its next request). For now the lobby's table offers.
class OfferAdminTool {
public:
    // The arguments after the program name; prints to out and err; answers the exit status.
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    static const char* usage();

private:
    static int offers(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err);
    static int list(api::Storage& storage, bool all, std::ostream& out);
    static int add(api::Storage& storage, const std::vector<std::string>& options, std::ostream& out,
                   std::ostream& err);
};
