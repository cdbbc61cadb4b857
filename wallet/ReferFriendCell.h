#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// One row of the referred-friends list: its number, the friend's name and what the player earned.
class ReferFriendCell : public engine::Component {
public:
    engine::Node* serial = nullptr;
    engine::Node* FriendName = nullptr;
    engine::Node* Earning = nullptr;

    void initcell(int serialNumber, const std::string& name, const std::string& earn);
};
