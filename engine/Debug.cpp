/*
 * Looks the engine up through runningOrNull, because getInstance would throw while none runs.
 */
#include "engine/Debug.h"

#include "engine/Engine.h"

namespace engine {

void Debug::Log(std::string_view line) {
    if (auto* engine = Engine::runningOrNull()) {
        engine->log().write(line);
        return;
    }
    StderrLog fallback;
    fallback.write(line);
}

}  // namespace engine
