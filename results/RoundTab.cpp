/*
 * Makes a tab for one round and raises onChangeGameRound with that round's number when pressed;
 * init() has to set the number first.
 */
#include "results/RoundTab.h"

#include <string>

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

namespace Pellora {

void RoundTab::init(std::int32_t round) {
    roundNumber = round;
    Nodes::setText(title, "Round " + std::to_string(round));
}

void RoundTab::clickOnRound() { onChangeGameRound.raise(roundNumber); }

RoundTab& RoundTab::build(engine::Node& tab) {
    engine::Node& button = Widgets::button(tab, "Button", "", {0, 0}, {kWidth - 8, 44}, {}, Palette::secondary);
    tab.size = {kWidth, 44};
    auto& script = tab.addComponent<RoundTab>();
    // The button is its own title, so init() writes the caption straight onto it.
    script.title = &button;
    button.button()->onClick.add([&script] { script.clickOnRound(); });
    return script;
}

}  // namespace Pellora
