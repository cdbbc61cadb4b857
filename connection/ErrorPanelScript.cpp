/*
 * Fills the panel's text when its element exists, and hides the panel.
 */
#include "connection/ErrorPanelScript.h"

#include "engine/Node.h"

void ErrorPanelScript::UpdateMessage(const std::string& msg) {
    if (msgtext && msgtext->text()) msgtext->text()->text = msg;
}

void ErrorPanelScript::ClosePanel() { node().setActive(false); }
