// rummy-table-replay: plays a script of server messages, waits, taps and drags against the real table
// screen without a window, in virtual time, and prints what the app sends and what the table shows.
// --help describes the script; docs/table-replay.md the output.
#include <fstream>
#include <iostream>
#include <string>

#include "table/GameSceneLayout.h"
#include "tools/table-replay/TableReplay.h"

namespace {

constexpr const char* kUsage =
    "usage: rummy-table-replay [--verbose] [SCRIPT]\n"
    "\n"
    "Runs the app's real table screen without a window, in virtual time, through a script read from\n"
    "the file SCRIPT (or standard input when it is missing or \"-\"), one step a line:\n"
    "  me ID NAME        the local player's connection id and shown name\n"
    "  {\"TAG\":...}       a server message, one JSON object on one line; the first \"ROOM_META\" opens\n"
    "                    the table of its kind as the lobby's play button does\n"
    "  wait SECONDS      let that much time pass (0 to 3600)\n"
    "  tap PATH          tap a node; drag PATH PATH drags one node onto another. A PATH is a node's\n"
    "                    path (\"GameScene/Canvas/GroupBtn\"), a name or path found anywhere under the\n"
    "                    screen (\"GroupBtn\", \"Hand/CardHolder\"), or card:NAME for a card of the hand\n"
    "  dump              print the table as the player sees it\n"
    "  # ...             a comment; empty lines are skipped too\n"
    "Every chat message the app sends prints as \"sent: TEXT\", every notice as \"notice: TEXT\"; a line\n"
    "that cannot be run prints \"error: line N: REASON\" and the run goes on. docs/table-replay.md\n"
    "gives the exact format. Exits 0 when every line ran, 1 when one printed an error, 2 for a bad\n"
    "command line or an unreadable script file.\n"
    "\n"
    "  --verbose   print the app's log lines on standard error as well\n"
    "  --help, -h  print this and exit\n";

int refuse(const std::string& message) {
    std::cerr << "rummy-table-replay: " << message << "\n(rummy-table-replay --help lists the options)\n";
    return 2;
}

void registerTableScreen(TableReplay& replay) { Pellora::GameSceneLayout::registerScreen(replay.engine()); }

}  // namespace

int main(int argc, char** argv) {
    TableReplay::Options options;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument.size() > 1 && argument.front() == '-') {
            return refuse("unknown option " + argument);
        } else if (scriptPath.empty()) {
            scriptPath = argument;
        } else {
            return refuse("one script only, not also \"" + argument + "\"");
        }
    }
    std::ifstream file;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath);
        if (!file) return refuse("cannot read the script " + scriptPath);
    }
    std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
    try {
        TableReplay replay(std::cout, std::cerr, options);
        registerTableScreen(replay);
        return replay.run(script);
    } catch (const std::exception& error) {
        std::cerr << "rummy-table-replay: " << error.what() << "\n";
        return 1;
    }
}
