#pragma once
#include "lobby/PriceCellPanel.h"

// The Deals panel: best of 2, 3 or 6 deals, each with its own seats and stake list.
class PracticeDealRummy : public PriceCellPanel {
public:
    // Wired by the layout.
    engine::Node* ondeal2 = nullptr;
    engine::Node* offdeal2 = nullptr;
    engine::Node* ondeal3 = nullptr;
    engine::Node* offdeal3 = nullptr;
    engine::Node* ondeal6 = nullptr;
    engine::Node* offdeal6 = nullptr;
    // The seat badges: two seats for best of 2 and 3, six for best of 6.
    engine::Node* deal2 = nullptr;
    engine::Node* deal6 = nullptr;
    engine::Node* ShowDealValue = nullptr;

    void OnEnable() override;

    void Deal2Action();
    void Deal3Action();
    void Deal6Action();

protected:
    engine::Node* valueText() const override { return ShowDealValue; }
    void firstShow() override;
    void everyShow() override;
    void refreshStakes() override;

private:
    void selectDeals(int deals);
};
