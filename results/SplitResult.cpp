/*
 * Builds the rows of a split prize from the server's list and decides whether the panel is seen.
 * open calls setData, which clears the old rows, checks every share and only then creates new
 * ones; its result sets the panel's visibility.
 */
#include "results/SplitResult.h"

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/MessageFields.h"
#include "results/ShareAmount.h"
#include "results/SplitRow.h"

using engine::Debug;
using nlohmann::json;

namespace Pellora {

void SplitResult::removeRows() {
    if (!Container) return;
    std::vector<engine::Node*> rows;
    // Collected first, because destroying a row may change the list being walked.
    for (const auto& row : Container->children()) rows.push_back(row.get());
    for (engine::Node* row : rows) row->destroy();
}

bool SplitResult::setData(const json& data) {
    removeRows();
    // The old rows are gone by now, so refused data does not leave an earlier split on view.
    if (!Container || !RowSample) return false;
    if (!data.is_array()) {
        Debug::Log("SplitResult: the shares are not a list");
        return false;
    }
    // Every share is checked before a row is made.
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& entry = data[i];
        if (!entry.is_object() || !ShareAmount::twoDecimals(MessageFields::text(entry, "PLAYER_TOTAL"))) {
            Debug::Log("SplitResult: share " + std::to_string(i) + " is not an amount (" +
                       (entry.is_object() ? MessageFields::text(entry, "PLAYER_TOTAL") : entry.dump()) +
                       "); the shares are not shown");
            return false;
        }
    }
    float y = 0;
    int number = 0;
    for (const json& entry : data) {
        engine::Node& row = Container->addChild("Row" + std::to_string(number++));
        RowSample(row);
        // Rows sit 50 apart, at 0, 50, 100, in the order of the data.
        row.position = {0, y};
        y += SplitRow::kHeight;
        if (auto* split = row.getComponent<SplitRow>())
            split->setData(MessageFields::text(entry, "PLAYER_NAME"), "0", MessageFields::text(entry, "PLAYER_TOTAL"),
                           MessageFields::text(entry, "PLAYER_ACCEPT"));
    }
    return true;
}

void SplitResult::open(const json& data) {
    const bool filled = setData(data);
    // An empty array passes the checks, so the panel then opens without rows.
    node().setActive(filled);
    if (filled) node().setAsLastSibling();
}

}  // namespace Pellora
