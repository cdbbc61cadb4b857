#pragma once
#include <cstddef>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tools/screendriver/ScreenDriver.h"

namespace engine {
class Node;
}
class HeadlessPlatform;
class KeptLog;
class SentChat;

// Runs a script against the real table screen headless, in virtual time, with services that record
// instead of reaching a device or a server (no web API answers): server messages as the room server posts them, waits, taps and drags, and dumps
// of the table as the player sees it. Everything the app sends to its table is printed as it goes.
// A line that cannot be run prints an error with its number and the run goes on. docs/table-replay.md
// describes the script and the output.
class TableReplay {
public:
    // Something that shows the run as it goes, e.g. a window: told after every frame the replay runs and
    // at every dump.
    class Viewer {
    public:
        virtual ~Viewer() = default;
        virtual void frameRan(double dt) = 0;
        virtual void dumped(std::size_t lineNumber) = 0;
    };

    struct Options {
        // Also print the app's log lines (on the error stream).
        bool verbose = false;
    };

    TableReplay(std::ostream& out, std::ostream& log, Options options);
    TableReplay(const TableReplay&) = delete;
    TableReplay& operator=(const TableReplay&) = delete;

    engine::Engine& engine() { return engine_; }
    // Without a viewer the waits run as fast as the machine goes.
    void setViewer(Viewer* viewer) { viewer_ = viewer; }

    // Runs every line; 0 when each one ran, 1 when any printed an error.
    int run(std::istream& script);
    // One line of a script; false when it printed an error.
    bool runLine(std::size_t number, const std::string& line);

private:
    void installServices();
    void createRunRecords();
    void step(const std::string& line);
    void setLocalPlayer(const std::string& arguments);
    void serverMessage(const std::string& line);
    // Opens the table screen as the lobby's play button does, for the table a "ROOM_META" describes.
    void openTable(const nlohmann::json& roomMeta);
    void wait(const std::string& arguments);
    void tap(const std::string& arguments);
    void drag(const std::string& arguments);
    void dump(std::size_t lineNumber);
    // A node named by a script: a path from a root, a path under the screen found anywhere in it, or
    // "card:NAME", a shown card of the hand.
    const engine::Node& resolve(const std::string& path);
    // What the app did since the last line: chat sent, notices shown, and (verbose) its log.
    void reportActivity();

    std::ostream& out_;
    std::ostream& log_;
    Options options_;
    engine::Engine engine_;
    ScreenDriver driver_{engine_};
    HeadlessPlatform* platform_ = nullptr;
    KeptLog* keptLog_ = nullptr;
    SentChat* chat_ = nullptr;
    Viewer* viewer_ = nullptr;
    std::size_t chatReported_ = 0;
    std::size_t toastsReported_ = 0;
    std::size_t logReported_ = 0;
};
