#include "engine/CallGuard.h"

#include <string>

#include "engine/Debug.h"
#include "engine/Node.h"

namespace engine {

void CallGuard::report(const Site& site, std::string_view reason) noexcept {
    try {
        std::string line(site.kind);
        if (!site.name.empty()) line.append(" ").append(site.name);
        line += " failed";
        if (site.node) line.append(" on ").append(site.node->path());
        line.append(": ").append(reason);
        Debug::Log(line);
    } catch (...) {
        // A log that cannot take the line must not turn a handled failure into the end of the app.
    }
}

}  // namespace engine
