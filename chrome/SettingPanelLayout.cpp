/*
 * Builds the settings panel as a centred modal card with three identical switch rows and a close
 * button. The script goes on the dim layer, and the switches and button call back into it. Rows
 * are built in the "off" look; the script repaints them from the stored preferences when it
 * starts.
 */
#include "chrome/SettingPanelLayout.h"

#include <functional>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/SettingPanelScript.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {

constexpr Vec2 kBox{620, 470};
constexpr Vec2 kSwitch{128, 52};
constexpr float kKnob = 44;

// One row: what the switch does on the left, the switch on the right.
Node& switchRow(Node& card, const std::string& switchName, float y, const std::string& title, const std::string& line,
                std::function<void()> onClick) {
    Node& row = Widgets::panel(card, switchName + "Row", {30, y}, {kBox.x - 60, 88}, Palette::field, Pictures::inset);
    Node& heading = Widgets::label(row, "Title", title, {20, 8}, {360, 38}, TypeScale::lead, Palette::ink, Align::Left);
    heading.text()->bold = true;
    Widgets::label(row, "Line", line, {20, 46}, {370, 30}, TypeScale::caption, Palette::inkSoft, Align::Left);

    Node& toggle = row.addChild(switchName);
    // Measured inside the row, which is 60 narrower than the card: 620 - 60 - 128 - 20 = 412,
    // leaving 20 free at the right edge.
    toggle.position = {kBox.x - 60 - kSwitch.x - 20, 18};
    toggle.size = kSwitch;
    toggle.addImage(Pictures::pill).tint = Palette::cardEdge;
    toggle.addButton().onClick.add(std::move(onClick));
    Node& state = Widgets::label(toggle, "State", "OFF", {0, 0}, kSwitch, TypeScale::caption, Palette::onDark);
    state.text()->bold = true;
    // Placed at the left end with a 4 pixel margin, the same spot the script uses for "off". The
    // script finds this node and "State" by name, so renaming either here stops it from being
    // updated.
    Widgets::icon(toggle, "Knob", {4, 4}, {kKnob, kKnob}, Pictures::dot, Palette::cardFace);
    return toggle;
}

}  // namespace

SettingPanelScript& SettingPanelLayout::build(Node& parent, const std::string& name) {
    Node& card = Modal::build(parent, name, {(1280 - kBox.x) / 2, (720 - kBox.y) / 2}, kBox);
    // The script must sit on the dim layer, not the card, because closing deactivates the script's
    // own node and the dim has to go with it.
    Node& dim = *card.parent();
    auto& settings = dim.addComponent<SettingPanelScript>();
    settings.SelectedImage = {Pictures::pill, Palette::primary, "ON"};
    settings.UnSelectedImage = {Pictures::pill, Palette::cardEdge, "OFF"};
    Modal::title(card, "Settings", {20, 16}, {kBox.x - 40, 56});

    // Rows are 88 high and start 100 apart, so 12 pixels separate them; the last ends at 374,
    // above the close button at 392. The callbacks hold a reference to the script, which lives on
    // the same dim layer as the buttons.
    settings.soundBtn = &switchRow(card, "soundBtn", 86, "Sound", "Cards, turns and the clock at the table",
                                   [&settings] { settings.SoundAction(); });
    settings.musicBtn = &switchRow(card, "musicBtn", 186, "Vibration", "A buzz when your turn is running out",
                                   [&settings] { settings.MusicAction(); });
    settings.notificationBtn = &switchRow(card, "notificationBtn", 286, "Notifications", "News of tables and offers",
                                          [&settings] { settings.NotificationAction(); });
    Widgets::button(
        card, "CloseBtn", "Close", {(kBox.x - 180) / 2, 392}, {180, 58}, [&settings] { settings.Close(); },
        Palette::secondary);
    return settings;
}
