/*
 * Yes quits through the platform; no only deactivates this component's node.
 */
#include "chrome/quitApplication.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void quitApplication::yesAction() { engine().platform().quit(); }

void quitApplication::noAction() { node().setActive(false); }
