#pragma once
#include <string>

namespace engine {
class Node;
}

class SettingPanelScript;

// The settings pop-up that the lobby and the table both show: a row each for sound, vibration and
// notifications with an on/off switch, and a close button. Built hidden under `parent`; the returned
// script sits on the dim layer, named `name`, whose path reads "<name>/Box/<switch>".
class SettingPanelLayout {
public:
    static SettingPanelScript& build(engine::Node& parent, const std::string& name = "SettingPanel");
};
