/*
 * Adds the name of the deal to an ordinary result row. The build step lets Result_Row make the
 * widgets, then copies its pointers, so both components work on the same nodes and assginCards can
 * use the shared slot filling.
 */
#include "results/ResultDeal.h"

#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "results/Result_Row.h"

namespace Pellora {

void ResultDeal::assginCards(const std::vector<std::string>& faces) {
    if (Panel) Result_Row::fillSlots(*Panel, faces);
}

void ResultDeal::build(engine::Node& row) {
    Result_Row::build(row);
    auto& deal = row.addComponent<ResultDeal>();
    if (auto* shared = row.getComponent<Result_Row>()) {
        deal.Name = shared->Name;
        deal.Cup = shared->Cup;
        deal.Point = shared->Point;
        deal.Score = shared->Score;
        deal.Panel = shared->Panel;
        deal.result_text = shared->result_text;
    }
    deal.dealText = &Widgets::label(row, "dealText", "", {720, 0}, {160, 18}, TypeScale::micro, Palette::inkSoft);
}

}  // namespace Pellora
