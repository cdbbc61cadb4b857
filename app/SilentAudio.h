#pragma once
#include "engine/Audio.h"

// Sound for the runs that play none (the screenshot mode) and for the app's last moments, once the
// mixer has closed: playing a clip does nothing.
class SilentAudio : public engine::Audio {
public:
    void play(const std::string&, bool) override {}
    void stop(const std::string&) override {}
    void stopAll() override {}
};
