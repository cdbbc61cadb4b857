#include "wallet/CashierLayout.h"

#include "engine/Node.h"

void CashierLayout::build(engine::Node& canvas) { (void)canvas; }
