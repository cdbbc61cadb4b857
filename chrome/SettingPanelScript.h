#pragma once
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The settings panel: three on/off switches kept in stored preferences, sound, vibration and
// notifications. A preference never stored reads as off. Each switch takes effect on its service at
// once: turning sound off silences what is playing, turning vibration on buzzes once so the player
// feels what they chose; the table reads the preferences again at every sound and timer event.
class SettingPanelScript : public engine::Component {
public:
    // How a switch looks in each state: its picture and tint, and the word on it.
    struct SwitchLook {
        std::string sprite;
        engine::Color tint;
        std::string caption;
    };

    // Wired by the layout. `musicBtn` is the vibration switch.
    engine::Node* musicBtn = nullptr;
    engine::Node* soundBtn = nullptr;
    engine::Node* notificationBtn = nullptr;
    SwitchLook SelectedImage;
    SwitchLook UnSelectedImage;

    void Start() override;

    // Buttons.
    void SoundAction();
    void MusicAction();
    void NotificationAction();
    void Close();

    // Whether a stored switch reads as on.
    bool isOn(const char* key) const;

private:
    // Flips the stored value and the switch's look; returns the new state.
    bool toggle(engine::Node* button, const char* key);
    void show(engine::Node* button, bool on) const;
};
