// rummy-table-replay: plays a script of server messages, waits, taps and drags against the real table
// screen without a window, in virtual time, and prints what the app sends and what the table shows.
// --help describes the script; docs/table-replay.md the output.
#include <fstream>
#include <iostream>
#include <string>

#include "results/ResultsLayout.h"
#ifdef RUMMY_REPLAY_WINDOW
#include <memory>

#include "tools/table-replay/ReplayWindow.h"
#endif
#include "tools/table-replay/TableReplay.h"

namespace {

// Printed by --help in builds with and without the window. The text repeats values held elsewhere:
// the defaults (speed 1, 1280x720) and exit code 2 from refuse(), so a change there has to be made
// here too.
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
    "  --verbose      print the app's log lines on standard error as well\n"
    "  --window       show the table in a window as the script plays, paced like the real table\n"
    "  --speed K      with --window, play K times faster (0: as fast as it draws; default 1)\n"
    "  --shots DIR    draw the table at every dump into DIR/line-N.png (no display needed) and\n"
    "                 print \"picture: FILE\" after the dump\n"
    "  --size WxH     the window's or the pictures' size in pixels (default 1280x720)\n"
    "  --help, -h     print this and exit\n";

// Returns the exit code for a bad command line, so main() can write "return refuse(...)". The
// message goes to standard error and keeps standard output for the replay's own lines.
int refuse(const std::string& message) {
    std::cerr << "rummy-table-replay: " << message << "\n(rummy-table-replay --help lists the options)\n";
    return 2;
}

// Has to come before run(), because the script's first "ROOM_META" opens the table screen on this
// same engine.
void registerTableScreen(TableReplay& replay) { Pellora::ResultsLayout::registerScreen(replay.engine()); }

// Each number must use up its whole part of the text. "1280x720" has its x at 4: stoi uses those 4
// characters, then the remaining 3, and it passes; "1280x720p" uses 3 of 4 and fails. stoi throws
// on a part without digits or too large for an int, which also gives false. After a false, width
// and height may already be overwritten, so the caller must not go on with them.
bool readSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    return width >= 320 && height >= 240 && width <= 7680 && height <= 4320;
}

// "2x" stops after 1 of 2 characters and is refused. The range check also turns away "inf" and
// "nan", since nan >= 0 is false. 0 is let through because ReplayWindow takes it as no pacing.
bool readSpeed(const std::string& text, double& speed) {
    try {
        std::size_t used = 0;
        speed = std::stod(text, &used);
        return used == text.size() && speed >= 0 && speed <= 1000;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    TableReplay::Options options;
    std::string scriptPath;
    bool window = false;
    double speed = 1;
    std::string shots;
    int width = 1280;
    int height = 720;
    // Arguments are handled left to right, so a bad one before --help is still refused, and a
    // repeated --speed, --shots or --size keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--window") {
            window = true;
        } else if (argument == "--speed" || argument == "--shots" || argument == "--size") {
            if (i + 1 >= argc) return refuse(argument + " needs a value");
            const std::string value = argv[++i];
            if (argument == "--speed" && !readSpeed(value, speed))
                return refuse("--speed needs a number from 0 to 1000, not " + value);
            if (argument == "--size" && !readSize(value, width, height))
                return refuse("--size needs WIDTHxHEIGHT, e.g. 1920x1080, not " + value);
            if (argument == "--shots") shots = value;
        } else if (argument.size() > 1 && argument.front() == '-') {
            // A lone "-" has size 1, so it does not end here but is kept as the script name that
            // means standard input.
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
    // The file is declared outside the if above because this reference is read until run()
    // returns.
    std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
    try {
        TableReplay replay(std::cout, std::cerr, options);
        registerTableScreen(replay);
#ifdef RUMMY_REPLAY_WINDOW
        // Declared after replay and so destroyed before it, because the window is built on the
        // replay's engine. setViewer() takes a plain pointer, so the viewer has to live until
        // run() returns.
        std::unique_ptr<ReplayWindow> viewer;
        if (window || !shots.empty()) {
            ReplayWindow::Options view;
            view.visible = window;
            view.speed = speed;
            view.shots = shots;
            view.width = width;
            view.height = height;
            viewer = std::make_unique<ReplayWindow>(replay.engine(), view);
            replay.setViewer(viewer.get());
        }
#else
        if (window || !shots.empty()) return refuse("this build has no window (SDL2 was missing when it was built)");
#endif
        return replay.run(script);
    } catch (const std::exception& error) {
        // Reached when the setup throws, for example when the --shots folder cannot be created. A
        // script line that fails does not come here: it prints its own error and run() returns 1.
        std::cerr << "rummy-table-replay: " << error.what() << "\n";
        return 1;
    }
}
