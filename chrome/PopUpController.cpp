#include "chrome/PopUpController.h"

#include "engine/Node.h"

void PopUpController::Awake() { claimInstance(); }

void PopUpController::Show(const std::string& titleText, const std::string& descriptionText) {
    if (title && title->text()) title->text()->text = titleText;
    if (description && description->text()) description->text()->text = descriptionText;
    if (Panel) Panel->setActive(true);
}

void PopUpController::hide() {
    if (Panel) Panel->setActive(false);
}
