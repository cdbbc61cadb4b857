#pragma once
#include "engine/Audio.h"

// The desktop build ships no sound clips, so playing one does nothing.
class SilentAudio : public engine::Audio {
public:
    void play(const std::string&, bool) override {}
    void stop(const std::string&) override {}
    void stopAll() override {}
};
