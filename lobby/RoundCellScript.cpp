/*
 * Makes a round tab and announces its number through a shared event when it is tapped. The number
 * is read at the tap, so init can be called again to reuse a tab.
 */
#include "lobby/RoundCellScript.h"

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

void RoundCellScript::init(int round) {
    roundNumber = round;
    Nodes::setText(title, "Round " + std::to_string(round));
}

void RoundCellScript::clickOnRound() { onChangeGameRound.raise(roundNumber); }

RoundCellScript& RoundCellScript::make(engine::Node& parent, const std::string& name, engine::Vec2 position,
                                       engine::Vec2 size) {
    // Made without a caption or click: init writes the caption, and the click needs the component
    // added next.
    engine::Node& tab = Widgets::button(parent, name, "", position, size, {}, Palette::secondary);
    auto& cell = tab.addComponent<RoundCellScript>();
    // The button's own caption is the title.
    cell.title = &tab;
    tab.button()->onClick.add([&cell] { cell.clickOnRound(); });
    return cell;
}
