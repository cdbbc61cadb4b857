/*
 * Builds a row of price cells from the stake list and keeps one of them chosen. setcells clears
 * the row, copies the template once per stake and schedules the first choice. Taps arrive through
 * a GameDelegate event and the plus and minus buttons through chooseCell; both find the cell by
 * its index and pass it to MoveRoller. rollerCount holds the chosen index and has to stay in step
 * with values.
 */
#include "lobby/PriceCellPanel.h"

#include <algorithm>

#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "lobby/DealCell.h"
#include "lobby/StakeText.h"

using engine::Debug;
using engine::Node;

namespace {

// A copy of the template's look: a picture, a text and the marker's target, all it carries.
Node& copyCell(Node& container, const Node& model, const std::string& name) {
    Node& cell = container.addChild(name);
    cell.size = model.size;
    cell.touchable = model.touchable;
    if (model.image()) cell.addImage(model.image()->sprite).tint = model.image()->tint;
    // Only direct children are copied, so a part nested deeper in the template would not appear in
    // the cells.
    for (const auto& part : model.children()) {
        Node& copy = cell.addChild(part->name());
        copy.position = part->position;
        copy.size = part->size;
        if (part->image()) copy.addImage(part->image()->sprite).tint = part->image()->tint;
        if (part->text()) copy.addText() = *part->text();
    }
    return cell;
}

}  // namespace

void PriceCellPanel::OnEnableCells() {
    listen(GameDelegate::onClickPriceCell, [this](const std::string& value, float x, float y, float z, int index) {
        onClickPriceCell(value, x, y, z, index);
    });
}

void PriceCellPanel::setcells() {
    if (!container || !cellTemplate) return;
    // A second rebuild within the delay would otherwise leave two first choices pending. The name
    // must match the one given to Invoke below.
    CancelInvoke("moveRollerToFirst");
    // Removed at once, so the new cells are the only children whatever the frame does next.
    while (container->childCount() > 0) container->childAt(container->childCount() - 1).destroy();
    // The row sits in the middle of the bar, however many stakes the list has.
    const float rowWidth = static_cast<float>(values.size()) * kCellWidth - (kCellWidth - cellTemplate->size.x);
    // With five stakes, a template 120 wide and a bar 1000 wide, the row takes 5 * 128 - 8 = 632
    // and starts at 184. A row wider than the bar starts at 0 instead of left of it.
    const float left = std::max(0.0f, (container->size.x - rowWidth) / 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        Node& cell = copyCell(*container, *cellTemplate, "Cell_" + std::to_string(i));
        cell.position = {left + static_cast<float>(i) * kCellWidth, 0};
        cell.scale = {1, 1};
        cell.setActive(true);
        auto& script = cell.addComponent<DealCell>();
        // Found by name, so the template needs a child called "value".
        script.value = cell.child("value");
        script.position = &cell;
        script.index = static_cast<int>(i);
        Nodes::setText(script.value, StakeText::whole(values[i]));
        cell.addButton().onClick.add([&script] { script.cellClick(); });
    }
    Invoke("moveRollerToFirst", kFirstCellDelay, [this] { moveRollerToFirst(); });
}

void PriceCellPanel::moveRollerToFirst() {
    if (practice()) {
        showPracticeStake(kPracticeChips);
        return;
    }
    // chooseCell leaves rollerCount alone when it finds no cell, so an empty list needs this
    // reset.
    rollerCount = 0;
    chooseCell(0);
}

void PriceCellPanel::onClickPriceCell(const std::string& value, float, float, float, int index) {
    Node* cell = cellAt(index);
    if (!cell) return;
    rollerCount = index;
    MoveRoller(cell, value);
}

void PriceCellPanel::AddPointAction() {
    // The cast comes before the subtraction: an empty list gives -1 and nothing moves, where the
    // unsigned size would wrap to a huge number.
    if (rollerCount < static_cast<int>(values.size()) - 1) chooseCell(rollerCount + 1);
}

void PriceCellPanel::SubstractPointAction() {
    if (rollerCount > 0) chooseCell(rollerCount - 1);
}

Node* PriceCellPanel::cellAt(int index) const {
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (child->destroyed()) continue;
        if (const DealCell* cell = child->getComponent<DealCell>(); cell && cell->index == index) return child.get();
    }
    return nullptr;
}

void PriceCellPanel::chooseCell(int index) {
    Node* cell = cellAt(index);
    if (!cell) {
        Debug::Log("price bar: no cell " + std::to_string(index));
        return;
    }
    const DealCell* script = cell->getComponent<DealCell>();
    rollerCount = index;
    MoveRoller(script->position, script->value && script->value->text() ? script->value->text()->text : "");
}
