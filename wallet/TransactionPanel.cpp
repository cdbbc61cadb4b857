/*
 * Loads the transaction history over the web and shows it a page at a time. Showing the panel
 * starts a request whose callbacks carry its number, so answered() and failed() can drop a result
 * that a newer request has overtaken. A usable answer goes to fill(), which makes the row nodes;
 * showPage() then decides which rows are active, where they stand and which page buttons work.
 * rows_ and first_ are the state these steps share.
 */
#include "wallet/TransactionPanel.h"

#include <algorithm>
#include <string>

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "wallet/TransactionRow.h"

void TransactionPanel::OnEnable() { getPurchaseHistory(); }

void TransactionPanel::OnDisable() { requests_.cancelAll(); }

void TransactionPanel::getPurchaseHistory() {
    clearRows();
    // Counted up before the user check, so that the failure below passes the guard in failed() and
    // an older request still under way is already out of date.
    const std::uint64_t request = ++latest_;
    const UserController* user = UserController::getInstance();
    if (!user) return failed(request);
    setStatus(kLoadingText);
    requests_.post(engine(), WebOperations::TRANSACTION_HISTORY(user->ConnectionId),
                   {.networkError = [this, request](const std::string&) { failed(request); },
                    .completed = {},
                    .answer = [this, request](const WebAnswer& answer) { answered(request, answer); },
                    .unreadable = [this, request] { failed(request); }});
}

void TransactionPanel::answered(std::uint64_t request, const WebAnswer& answer) {
    // An answer to an earlier showing describes a list the player no longer looks at.
    if (request != latest_) return;
    // An answer that is not an array counts as a failure; an empty array is a valid history and
    // gets the empty text from fill().
    if (!answer.isOk() || !answer.data().is_array()) return failed(request);
    fill(answer.data());
}

void TransactionPanel::failed(std::uint64_t request) {
    if (request != latest_) return;
    clearRows();
    setStatus(kFailedText);
}

void TransactionPanel::fill(const nlohmann::json& records) {
    clearRows();
    if (!container || !cell) return;
    for (const nlohmann::json& record : records) {
        TransactionRow& row = cell(*container);
        row.node().scale = {1, 1};
        row.init(record);
        row.node().setActive(true);
        rows_.push_back(&row);
    }
    setStatus(rows_.empty() ? kEmptyText : nullptr);
    showPage(0);
}

void TransactionPanel::clearRows() {
    // The rows are destroyed through their nodes, so the pointers must be dropped at once;
    // showPage(0) then resets first_, the buttons and the range text.
    for (TransactionRow* row : rows_) row->node().destroy();
    rows_.clear();
    showPage(0);
}

void TransactionPanel::scrollBy(int rows) { showPage(first_ + rows); }

// Only the rows of the page in view are shown, stacked from the top of the list.
void TransactionPanel::showPage(int first) {
    const int count = static_cast<int>(rows_.size());
    // The start of the last page: 13 rows give (12 / 6) * 6 = 12, while 12 rows give (11 / 6) * 6
    // = 6 and so no empty third page.
    const int lastStart = count == 0 ? 0 : ((count - 1) / kRowsShown) * kRowsShown;
    first_ = std::clamp(first, 0, lastStart);
    for (int i = 0; i < count; ++i) {
        engine::Node& row = rows_[static_cast<std::size_t>(i)]->node();
        const bool inView = i >= first_ && i < first_ + kRowsShown;
        row.setActive(inView);
        // Placed relative to the page: with first_ at 6 and a pitch of 64, row 8 stands at 128.
        if (inView) row.position.y = static_cast<float>(i - first_) * rowPitch;
    }
    const auto usable = [](engine::Node* button, bool on) {
        if (button && button->button()) button->button()->interactable = on;
    };
    usable(newerButton, first_ > 0);
    usable(olderButton, first_ + kRowsShown < count);
    if (count == 0) return Nodes::setText(pageText, "");
    const int last = std::min(first_ + kRowsShown, count);
    Nodes::setText(pageText,
                   std::to_string(first_ + 1) + "\u2013" + std::to_string(last) + " of " + std::to_string(count));
}

void TransactionPanel::setStatus(const char* text) {
    Nodes::setShown(status, text != nullptr);
    Nodes::setText(status, text ? text : "");
}

void TransactionPanel::Close() { node().setActive(false); }
