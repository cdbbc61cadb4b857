#include "wallet/ReferralLayout.h"

#include "engine/Node.h"

void ReferralLayout::build(engine::Node& canvas) { (void)canvas; }
