/*
 * Hangs the run-long objects under a screen's root, one named child for each component, with the
 * popup built last; the login and sign-up layouts call it before they build their canvas.
 */
#include "account/AccountSharedObjects.h"

#include "account/APIManager.h"
#include "account/UserController.h"
#include "account/WebAPIManager.h"
#include "chrome/MessagePopUpLayout.h"
#include "engine/Node.h"
#include "link/GameManager.h"

void AccountSharedObjects::addTo(engine::Node& screenRoot) {
    screenRoot.addChild("GameManager").addComponent<GameManager>();
    screenRoot.addChild("UserController").addComponent<UserController>();
    screenRoot.addChild("APIManager").addComponent<APIManager>();
    screenRoot.addChild("WebAPIManager").addComponent<WebAPIManager>();
    MessagePopUpLayout::build(screenRoot);
}
