#include "wallet/KycLayout.h"

#include "engine/Node.h"

void KycLayout::build(engine::Node& canvas) { (void)canvas; }
