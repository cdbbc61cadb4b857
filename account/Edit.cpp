/*
 * Swaps a value's text for its input and save button, and back, always through editing.
 */
#include "account/Edit.h"

#include "chrome/Nodes.h"

void Edit::Start() { editing(false); }

void Edit::EditDetails() { editing(true); }

void Edit::Save() { editing(false); }

void Edit::editing(bool on) {
    Nodes::setShown(text, !on);
    Nodes::setShown(input, on);
    Nodes::setShown(save, on);
}
