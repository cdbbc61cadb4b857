/*
 * Fetches the referred friends and shows them as rows, a page at a time. Enabling the list calls
 * request, which empties it and posts; a good answer goes to fill, which builds a row per entry
 * and ends in showPage. showPage only places and switches rows that already exist, so paging sends
 * nothing to the server.
 */
#include "wallet/ReferFriendList.h"

#include <algorithm>

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "wallet/ReferFriendCell.h"

using engine::Node;

void ReferFriendList::OnEnable() { request(); }

void ReferFriendList::OnDisable() { requests_.cancelAll(); }

void ReferFriendList::request() {
    // Only the newest request's answer may fill the list.
    requests_.cancelAll();
    clear();
    // Resets page_, so a page number from the previous load does not carry over.
    showPage(0);
    showStatus(kLoading);
    const UserController* user = UserController::getInstance();
    requests_.post(engine(), WebOperations::REFER_FRIEND_LIST(user ? user->ConnectionId : ""),
                   {.networkError = [this](const std::string&) { showStatus(kFailed); },
                    .completed = {},
                    .answer =
                        [this](const WebAnswer& answer) {
                            if (!answer.isOk()) {
                                showStatus(kFailed);
                                return;
                            }
                            fill(answer.data());
                        },
                    .unreadable = [this] { showStatus(kFailed); }});
}

void ReferFriendList::clear() {
    if (!Container) return;
    // The pointers are copied out first, because destroying a row can change the child list being
    // walked.
    std::vector<Node*> rows;
    for (const auto& row : Container->children()) rows.push_back(row.get());
    for (Node* row : rows) row->destroy();
}

std::string ReferFriendList::earningText(const std::string& earning) {
    // Text that does not read as an amount is shown as it came. A formatter that throws falls back
    // the same way, so one odd earning does not stop the rows after it.
    if (!MessageFields::parseAmount(earning)) return earning;
    try {
        return Pellora::GameController::getStringCoin(earning);
    } catch (const std::exception&) {
        return earning;
    }
}

void ReferFriendList::fill(const nlohmann::json& friends) {
    clear();
    if (!Container || !sample) return;
    // Data that is not an array counts as an empty list and ends in the kNone line. The empty
    // array is a named local because list may refer to it throughout the loop.
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& list = friends.is_array() ? friends : none;
    int index = 0;
    for (const nlohmann::json& entry : list) {
        ReferFriendCell& cell = sample(*Container);
        Node& row = cell.node();
        row.scale = {1, 1};
        row.position = {0, 0};
        // The server numbers its rows; a row without a readable number takes its place in the list.
        const auto serial = MessageFields::parseInt32(MessageFields::text(entry, "serial"));
        // index counts from zero, so the third entry without a readable serial gets 2 + 1 = 3.
        cell.initcell(serial ? *serial : index + 1, MessageFields::text(entry, "name"),
                      earningText(MessageFields::text(entry, "earning")));
        ++index;
    }
    showStatus(index == 0 ? kNone : "");
    showPage(0);
}

int ReferFriendList::pageCount() const {
    const int rows = Container ? static_cast<int>(Container->childCount()) : 0;
    // Rounds up: 13 rows give (13 + 5) / 6 = 3 pages. No rows still give 1, which keeps the upper
    // bound of the clamp in showPage from falling below 0.
    return std::max(1, (rows + kRowsPerPage - 1) / kRowsPerPage);
}

void ReferFriendList::showPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    if (Container) {
        for (std::size_t i = 0; i < Container->childCount(); ++i) {
            Node& row = Container->childAt(i);
            // On page_ 1, row 7 gets 7 - 6 = 1 and is shown at y 60; row 2 gets -4 and row 12 gets
            // 6, so both are hidden.
            const int onPage = static_cast<int>(i) - page_ * kRowsPerPage;
            row.setActive(onPage >= 0 && onPage < kRowsPerPage);
            row.position = {0, std::max(0, onPage) * kRowHeight};
        }
    }
    const bool paged = pageCount() > 1;
    Nodes::setShown(PageText, paged);
    Nodes::setText(PageText, "Page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount()));
    Nodes::setShown(PreviousPage, paged && page_ > 0);
    Nodes::setShown(NextPage, paged && page_ + 1 < pageCount());
}

// showPage clamps the number, so a step past either end stays on the last or first page.
void ReferFriendList::NextPageAction() { showPage(page_ + 1); }
void ReferFriendList::PreviousPageAction() { showPage(page_ - 1); }

void ReferFriendList::showStatus(const std::string& text) {
    Nodes::setText(Status, text);
    Nodes::setShown(Status, !text.empty());
}
