#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace api {
class Storage;
}

// rummy-api-admin app: what every user refresh (USER_INFO) tells the app about itself: the version to
// update to, where to get it, and whether to ask the player. A running server sees a change within a second.
class AppAdminTool {
public:
    // The words after "app"; answers the exit status (0 done, 1 refused with nothing changed, 2 usage).
    static int run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
    static const char* usage();

private:
    // Why the value does not fit the setting; empty when it does.
    static std::string problem(const std::string& key, const std::string& value);
};
