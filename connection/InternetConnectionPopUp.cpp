/*
 * Carries the pop-up's button press to the link as an event.
 */
#include "connection/InternetConnectionPopUp.h"

#include "engine/Node.h"
#include "link/ListnerDelegate.h"

void InternetConnectionPopUp::reconnectInternet() {
    node().setActive(false);
    ListnerDelegate::makeConnection();
}
