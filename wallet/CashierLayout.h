#pragma once

namespace engine {
class Node;
}

// The wallet's part of the lobby screen: the cashier, add cash and add coins, the withdrawal form, the transaction list, the bonus summary and the information links, built onto the lobby's canvas before it wakes.
class CashierLayout {
public:
    static void build(engine::Node& canvas);
};
