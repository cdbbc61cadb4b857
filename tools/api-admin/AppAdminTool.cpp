/*
 * Shows and changes the settings that the app is told about itself, driven by the operator's
 * command words. run() picks the command by its words, lets problem() judge a new value and writes
 * it to the storage once it fits. The exit status tells a malformed command from a refused value.
 */
#include "tools/api-admin/AppAdminTool.h"

#include <algorithm>

#include "server/api/Storage.h"

const char* AppAdminTool::usage() {
    return "\n"
           "What every user refresh tells the app about itself (a running server sees a change within a second):\n"
           "\n"
           "  app show                     the settings\n"
           "  app set app_version TEXT     the newest version of the app (e.g. 1.4)\n"
           "  app set app_url URL          where the app is downloaded (http:// or https://, or empty)\n"
           "  app set update_pop 0|1       1 asks the player to update\n";
}

int AppAdminTool::run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err) {
    if (words.size() == 1 && words[0] == "show") {
        const auto info = storage.appInfo();
        out << "app_version  " << info.appVersion << "\napp_url      " << info.appUrl << "\nupdate_pop   "
            << (info.updatePopup ? "1" : "0") << "\n";
        return 0;
    }
    if (words.size() != 3 || words[0] != "set") {
        err << "rummy-api-admin: expected \"app show\" or \"app set KEY VALUE\"\n(rummy-api-admin --help lists the "
               "commands)\n";
        return 2;
    }
    // An empty answer means the value fits. The check comes before the write, so status 1 leaves
    // the stored setting as it was.
    if (const auto why = problem(words[1], words[2]); !why.empty()) {
        err << "rummy-api-admin: " << why << "\n";
        return 1;
    }
    storage.setAppSetting(words[1], words[2]);
    out << words[1] << " is now \"" << words[2] << "\"\n";
    return 0;
}

// The bytes are compared as unsigned: where char is signed, the bytes of non-ASCII UTF-8 text are
// negative and would fall below 0x20. As written, such text counts as printable.
std::string AppAdminTool::problem(const std::string& key, const std::string& value) {
    // The app shows these texts and opens the address, so control characters have no place in them.
    const bool printable = std::all_of(value.begin(), value.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
    if (key == "update_pop") return value == "0" || value == "1" ? "" : "update_pop must be 0 or 1";
    if (key == "app_version")
        return !value.empty() && value.size() <= 32 && printable ? ""
                                                                 : "app_version must be 1 to 32 printable characters";
    if (key == "app_url") {
        const bool web = value.empty() || value.rfind("https://", 0) == 0 || value.rfind("http://", 0) == 0;
        // A space is 0x20 and so counts as printable, which is why it is looked for separately.
        return web && value.size() <= 500 && printable && value.find(' ') == std::string::npos
                   ? ""
                   : "app_url must be empty or an http:// or https:// address without spaces";
    }
    return "unknown setting \"" + key + "\" (app_version, app_url or update_pop)";
}
