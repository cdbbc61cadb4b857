/*
 * Creates the labels of one row and fills them with a player's share. build comes first, since it
 * makes the component and sets the label pointers that setData writes to; the amount passes
 * through ShareAmount before shareText adds the unit.
 */
#include "results/SplitRow.h"

#include <optional>

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "results/ShareAmount.h"

namespace Pellora {

namespace {
constexpr int kPracticeGame = 3;
}

std::string SplitRow::shareText(const std::string& twoDecimals) {
    const GameManager* game = GameManager::getInstance();
    // With no game manager the amount is given in rupees.
    if (game && game->GameType == kPracticeGame) return twoDecimals + " coins";
    return "Rs. " + twoDecimals;
}

bool SplitRow::setData(const std::string& name, const std::string& score, const std::string& splitpoint,
                       const std::string& winning) {
    Nodes::setText(PlayerName, name);
    Nodes::setText(PlayerScore, score);
    const std::optional<std::string> amount = ShareAmount::twoDecimals(splitpoint);
    // An unreadable amount blanks this label, but the other three are still set.
    Nodes::setText(PlayerSplitPoint, amount ? shareText(*amount) : std::string());
    Nodes::setText(PlayerWinning, winning);
    return amount.has_value();
}

void SplitRow::build(engine::Node& row) {
    using Align = Widgets::Align;
    // Rows are placed kHeight apart, so 50 - 6 = 44 leaves a gap of 6 between them.
    row.size = {680, kHeight - 6};
    Widgets::panel(row, "Background", {0, 0}, row.size, Palette::field, Pictures::inset);
    auto& script = row.addComponent<SplitRow>();
    script.PlayerName =
        &Widgets::label(row, "PlayerName", "", {16, 0}, {240, row.size.y}, TypeScale::body, Palette::ink, Align::Left);
    script.PlayerName->text()->bestFit = true;
    // The shares come without the players' scores (the row is given "0"): the score is kept but not shown,
    // so a column of zeros does not pass for the game's standing.
    script.PlayerScore =
        &Widgets::label(row, "PlayerScore", "", {260, 0}, {90, row.size.y}, TypeScale::body, Palette::inkSoft);
    script.PlayerScore->setActive(false);
    // This box (290, 220 wide) overlaps the hidden score's (260, 90 wide), so the score cannot be
    // shown again without moving one of them.
    script.PlayerSplitPoint =
        &Widgets::label(row, "PlayerSplitPoint", "", {290, 0}, {220, row.size.y}, TypeScale::body, Palette::ink);
    script.PlayerSplitPoint->text()->bold = true;
    script.PlayerWinning =
        &Widgets::label(row, "PlayerWinning", "", {510, 0}, {160, row.size.y}, TypeScale::body, Palette::secondary);
}

}  // namespace Pellora
