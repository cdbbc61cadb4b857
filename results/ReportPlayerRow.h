#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// One opponent on the player-report form: a tap ticks or unticks the player.
class ReportPlayerRow : public engine::Component {
public:
    engine::Node* _name = nullptr;
    engine::Node* _symbol = nullptr;
    // The tick's two pictures: a filled round tick and an empty box.
    std::string _selected;
    std::string _unselected;
    bool selected = false;
    std::string _id;

    void initialize(const std::string& playerName, const std::string& id);
    void playerSelected();
    bool getSelection() const { return selected; }
    std::string getName() const;
    const std::string& getID() const { return _id; }

    static constexpr float kHeight = 52;
    static ReportPlayerRow& build(engine::Node& row);

private:
    void showTick();
};

}  // namespace Pellora
