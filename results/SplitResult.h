#pragma once
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The table of shares of a split prize, proposed or final, one SplitRow per player in the server's order.
// Shares are money: a table with one share that does not read as an amount is not shown at all (a part of
// it would misstate what the others get); the fault is logged.
class SplitResult : public engine::Component {
public:
    engine::Node* Container = nullptr;
    std::function<void(engine::Node&)> RowSample;

    // Fills the rows; false (and no rows) when a share is unreadable or the data is not an array of entries.
    bool setData(const nlohmann::json& data);
    // Fills and shows the panel, or leaves it hidden when the shares do not read.
    void open(const nlohmann::json& data);

private:
    void removeRows();
};

}  // namespace Pellora
