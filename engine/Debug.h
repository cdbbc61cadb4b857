#pragma once
#include <string_view>

namespace engine {

// The log as components use it: the running engine's log, or standard error when there is none.
class Debug {
public:
    static void Log(std::string_view line);
};

}  // namespace engine
