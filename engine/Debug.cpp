#include "engine/Debug.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Event.h"

namespace engine {

void Debug::Log(std::string_view line) {
    if (auto* engine = Engine::runningOrNull()) {
        engine->log().write(line);
        return;
    }
    StderrLog fallback;
    fallback.write(line);
}

void reportSubscriberFailure(const char* what) { Debug::Log(std::string("event handler failed: ") + what); }

}  // namespace engine
