#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

// A picture slider: shown, it picks a picture at random and steps back once 2.5 s later; the arrows
// step through the pictures round the ends. Without pictures it does nothing.
class AdScript : public engine::Component {
public:
    static constexpr double kStepSeconds = 2.5;
    static constexpr const char* kStepCall = "Step";

    engine::Node* ImageSlider = nullptr;
    std::vector<std::string> sprites;

    void OnEnable() override;
    void left();
    void Right();
    int current() const { return current_; }

private:
    void showCurrent();

    int current_ = 0;
    std::mt19937 random_{std::random_device{}()};
};
