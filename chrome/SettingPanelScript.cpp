/*
 * Treats the stored preferences as the only record of each switch's state. Start paints the three
 * switches from them, and each action flips the stored value, repaints its switch and uses the
 * returned new state to decide on a side effect.
 */
#include "chrome/SettingPanelScript.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"

void SettingPanelScript::Start() {
    show(musicBtn, isOn(Game::VIBRATION));
    show(soundBtn, isOn(Game::SOUND));
    show(notificationBtn, isOn(Game::NOTIFICATION));
}

// Only a stored 1 counts as on; any other number reads as off, and the next toggle writes 1.
bool SettingPanelScript::isOn(const char* key) const { return engine().prefs().GetInt(key) == 1; }

void SettingPanelScript::SoundAction() {
    // A clip already playing would go on after "off"; the player expects silence now.
    if (!toggle(soundBtn, Game::SOUND)) engine().audio().stopAll();
}

void SettingPanelScript::MusicAction() {
    if (toggle(musicBtn, Game::VIBRATION)) engine().platform().vibrate();
}

void SettingPanelScript::NotificationAction() { toggle(notificationBtn, Game::NOTIFICATION); }

void SettingPanelScript::Close() { node().setActive(false); }

bool SettingPanelScript::toggle(engine::Node* button, const char* key) {
    const bool on = !isOn(key);
    engine().prefs().SetInt(key, on ? 1 : 0);
    show(button, on);
    return on;
}

void SettingPanelScript::show(engine::Node* button, bool on) const {
    if (!button) return;
    const SwitchLook& look = on ? SelectedImage : UnSelectedImage;
    if (button->image()) {
        button->image()->sprite = look.sprite;
        button->image()->tint = look.tint;
    }
    // The knob slides to the lit end; the word takes the free side.
    engine::Node* knob = button->child("Knob");
    // With a 128 wide switch and a 44 wide knob this is 48: the knob goes to 80 when on and 4 when
    // off, and the word gets the remaining 80 pixels, starting at 0 or 48.
    const float knobWidth = knob ? knob->size.x + 4 : 0;
    if (knob) knob->position.x = on ? button->size.x - knobWidth : 4;
    if (engine::Node* caption = button->child("State"); caption && caption->text()) {
        caption->text()->text = look.caption;
        caption->position.x = on ? 0 : knobWidth;
        caption->size.x = button->size.x - knobWidth;
    }
}
