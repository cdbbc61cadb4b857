/*
 * Keeps one opponent's id and tick on the report form. The build step makes the widgets and ties a
 * tap to playerSelected, while initialize refills the row for a new opponent; both end in
 * showTick, which draws the state held in selected.
 */
#include "results/ReportPlayerRow.h"

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

namespace Pellora {

// Rows are reused between openings, so the tick is cleared along with the new name and id.
void ReportPlayerRow::initialize(const std::string& playerName, const std::string& id) {
    Nodes::setText(_name, playerName);
    _id = id;
    selected = false;
    showTick();
}

void ReportPlayerRow::playerSelected() {
    selected = !selected;
    showTick();
}

std::string ReportPlayerRow::getName() const { return _name && _name->text() ? _name->text()->text : std::string(); }

void ReportPlayerRow::showTick() {
    if (!_symbol) return;
    if (_symbol->image()) {
        _symbol->image()->sprite = selected ? _selected : _unselected;
        _symbol->image()->tint = selected ? Palette::primary : Palette::field;
    }
    // The tick mark is set even when the symbol has no picture, so the choice still shows as text.
    Nodes::setText(_symbol, selected ? "\u2713" : "");
}

ReportPlayerRow& ReportPlayerRow::build(engine::Node& row) {
    using Align = Widgets::Align;
    // The row is 52 - 8 = 44 high, so the 36 high tick placed at 4 has equal space above and
    // below.
    row.size = {520, kHeight - 8};
    row.addImage(Pictures::inset).tint = Palette::field;
    auto& script = row.addComponent<ReportPlayerRow>();
    script._selected = Pictures::dot;
    script._unselected = Pictures::inset;
    script._symbol =
        &Widgets::label(row, "Tick", "", {10, 4}, {36, 36}, TypeScale::body, Palette::onDark, Align::Center);
    script._symbol->addImage(Pictures::inset);
    script._name =
        &Widgets::label(row, "Name", "", {60, 0}, {450, row.size.y}, TypeScale::body, Palette::ink, Align::Left);
    row.addButton().onClick.add([&script] { script.playerSelected(); });
    // The first drawing needs the symbol and both picture names, so it comes after they are set.
    script.showTick();
    return script;
}

}  // namespace Pellora
