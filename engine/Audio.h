#pragma once
#include <string>

namespace engine {

// Sound clips by name ("card_deal", "clock"); the app mixes them, tests record them.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(const std::string& clip, bool loop = false) = 0;
    virtual void stop(const std::string& clip) = 0;
    virtual void stopAll() = 0;
};

}  // namespace engine
