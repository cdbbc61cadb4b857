/*
 * Closes the pop-up by deactivating the node this component sits on.
 */
#include "chrome/PopUp.h"

#include "engine/Node.h"

void PopUp::HidePopUp() { node().setActive(false); }
