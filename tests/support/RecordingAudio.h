/*
 * Plays nothing and keeps clip names in call order; stopAll() appears among the stopped clips as
 * "*".
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Audio.h"

class RecordingAudio : public engine::Audio {
public:
    std::vector<std::string> played;
    std::vector<std::string> stopped;
    void play(const std::string& clip, bool) override { played.push_back(clip); }
    void stop(const std::string& clip) override { stopped.push_back(clip); }
    void stopAll() override { stopped.push_back("*"); }
};
