#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// A switch between showing a value and editing it: EditDetails shows the input and its save button in
// place of the text, Save (and the start) the other way round. It stores nothing itself.
class Edit : public engine::Component {
public:
    engine::Node* text = nullptr;
    engine::Node* input = nullptr;
    engine::Node* save = nullptr;

    void EditDetails();
    void Save();

    void Start() override;

private:
    void editing(bool on);
};
