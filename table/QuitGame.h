/*
 * Declares the component that puts the question about leaving a table and handles its two answers.
 */
#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The leave-the-table question.
class QuitGame : public engine::Component {
public:
    static constexpr const char* kQuestion = "Are you sure you want to quit from the game?";
    engine::Node* msgText = nullptr;

    void yesAction();
    void noAction();
};

}  // namespace Pellora
