/*
 * Show writes both texts before revealing the panel; hide leaves them in place until the next
 * Show.
 */
#include "chrome/PopUpController.h"

#include "chrome/Nodes.h"

void PopUpController::Awake() { claimInstance(); }

void PopUpController::Show(const std::string& titleText, const std::string& descriptionText) {
    Nodes::setText(title, titleText);
    Nodes::setText(description, descriptionText);
    Nodes::setShown(Panel, true);
}

void PopUpController::hide() { Nodes::setShown(Panel, false); }
