#pragma once
#include <string>

#include "engine/SingleInstance.h"

namespace engine {
class Node;
}

// The message popup every form reports through: a title ("Error", "Message", "Success", "Alert") and
// one paragraph. One instance for the whole run; a screen's own copy removes itself.
class PopUpController : public engine::SingleInstance<PopUpController> {
public:
    engine::Node* Panel = nullptr;
    engine::Node* title = nullptr;
    engine::Node* description = nullptr;

    void Show(const std::string& titleText, const std::string& descriptionText);
    void hide();

    void Awake() override;
};
