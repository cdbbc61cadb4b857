/*
 * Writes one friend's number, name and earning into the text nodes of a row.
 */
#include "wallet/ReferFriendCell.h"

#include "chrome/Nodes.h"

void ReferFriendCell::initcell(int serialNumber, const std::string& name, const std::string& earn) {
    Nodes::setText(serial, std::to_string(serialNumber));
    Nodes::setText(FriendName, name);
    Nodes::setText(Earning, earn);
}
