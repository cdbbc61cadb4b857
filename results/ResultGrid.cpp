/*
 * Builds and fills one column of the score board. The lines are made once, empty and hidden, and
 * are later shown or hidden by index, counted from 0. An index outside the column is ignored.
 */
#include "results/ResultGrid.h"

#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

namespace Pellora {

void ResultGrid::setTitle(const std::string& text) { Nodes::setText(title, text); }

void ResultGrid::showLine(int line, const std::string& text) {
    if (line < 0 || line >= kLines || !cell[static_cast<std::size_t>(line)]) return;
    engine::Node* node = cell[static_cast<std::size_t>(line)];
    Nodes::setText(node, text);
    // The colour is set on each showing, so a line that was coloured otherwise goes back to the
    // normal ink.
    if (node->text()) node->text()->color = Palette::ink;
    node->setActive(true);
}

void ResultGrid::hideLine(int line) {
    if (line >= 0 && line < kLines) Nodes::setShown(cell[static_cast<std::size_t>(line)], false);
}

void ResultGrid::hideAll() {
    for (int line = 0; line < kLines; ++line) hideLine(line);
}

// Only the texts of the lines are emptied; the title stays, and so does whether a line is shown.
void ResultGrid::clearAll() {
    for (engine::Node* node : cell) Nodes::setText(node, "");
}

ResultGrid& ResultGrid::build(engine::Node& column, float width) {
    // The height is 44 + 6 * 50 = 344, the title and the six lines.
    column.size = {width, kTitleHeight + kLines * kLineHeight};
    auto& grid = column.addComponent<ResultGrid>();
    grid.title =
        &Widgets::label(column, "title", "", {0, 0}, {width, kTitleHeight}, TypeScale::caption, Palette::inkSoft);
    grid.title->text()->bold = true;
    grid.title->text()->bestFit = true;
    for (int line = 0; line < kLines; ++line) {
        engine::Node& text = Widgets::label(column, "cell" + std::to_string(line), "",
                                            {0, kTitleHeight + static_cast<float>(line) * kLineHeight},
                                            {width, kLineHeight}, TypeScale::body, Palette::ink);
        text.text()->bestFit = true;
        text.setActive(false);
        grid.cell[static_cast<std::size_t>(line)] = &text;
    }
    return grid;
}

}  // namespace Pellora
