#pragma once
#include <exception>
#include <string_view>

namespace engine {

class Node;

// The one error boundary around everything the engine calls out to: queued work, component lifecycle
// and updates, delayed calls, tween completions, end-of-frame calls, event subscribers, input handlers
// and screen builders. A call that throws is logged and abandoned on its own, so the calls queued behind
// it still run and the frame goes on; one faulty callback never ends the app.
class CallGuard {
public:
    // What failed, for the log line "<kind> <name> failed on <node path>: <reason>". The node's path is
    // only worked out when the call fails, so guarding costs nothing on the way through.
    struct Site {
        std::string_view kind;
        std::string_view name = {};
        const Node* node = nullptr;
    };

    // Runs one call; returns false when it threw.
    template <class Call>
    static bool run(const Site& site, Call&& call) noexcept {
        try {
            call();
            return true;
        } catch (const std::exception& error) {
            report(site, error.what());
        } catch (...) {
            report(site, "unknown exception");
        }
        return false;
    }

private:
    static void report(const Site& site, std::string_view reason) noexcept;
};

}  // namespace engine
