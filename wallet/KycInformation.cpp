/*
 * Hides the information panel by deactivating the component's own node.
 */
#include "wallet/KycInformation.h"

#include "engine/Node.h"

void KycInformation::Close() { node().setActive(false); }
