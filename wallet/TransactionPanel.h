#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}
class TransactionRow;

// The wallet's history from TRANSACTION_HISTORY, newest first, a page of rows at a time. Each showing
// empties the list and asks again; only the answer to the latest request fills it, and it empties the
// list first, so two quick openings never leave a list twice as long.
class TransactionPanel : public engine::Component {
public:
    static constexpr int kRowsShown = 6;
    static constexpr const char* kLoadingText = "Loading your transactions\u2026";
    static constexpr const char* kEmptyText = "No transactions yet. Your deposits, games and withdrawals show here.";
    static constexpr const char* kFailedText = "Your transactions could not be loaded. Please try again.";

    // Wired by the layout: the list, the row template (makes one row inside the list), the line that
    // says why the list is empty, and the page's range text.
    engine::Node* container = nullptr;
    std::function<TransactionRow&(engine::Node& container)> cell;
    engine::Node* status = nullptr;
    engine::Node* pageText = nullptr;
    // The page buttons, which rest where there is no page to go to.
    engine::Node* newerButton = nullptr;
    engine::Node* olderButton = nullptr;
    float rowPitch = 64;

    void OnEnable() override;
    void OnDisable() override;

    void getPurchaseHistory();
    void scrollBy(int rows);
    void Close();

    const std::vector<TransactionRow*>& rows() const { return rows_; }
    int firstShown() const { return first_; }

private:
    void answered(std::uint64_t request, const WebAnswer& answer);
    void failed(std::uint64_t request);
    void fill(const nlohmann::json& records);
    void clearRows();
    void showPage(int first);
    void setStatus(const char* text);

    std::vector<TransactionRow*> rows_;
    int first_ = 0;
    std::uint64_t latest_ = 0;
    WebRequests requests_;
};
