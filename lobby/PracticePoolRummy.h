#pragma once
#include "lobby/PriceCellPanel.h"

// The Pool panel: Pool 101 or 201, two or six seats, and the entry from the cells of the price bar.
class PracticePoolRummy : public PriceCellPanel {
public:
    // Wired by the layout.
    engine::Node* on2 = nullptr;
    engine::Node* off2 = nullptr;
    engine::Node* on6 = nullptr;
    engine::Node* off6 = nullptr;
    engine::Node* on101 = nullptr;
    engine::Node* off101 = nullptr;
    engine::Node* on201 = nullptr;
    engine::Node* off201 = nullptr;
    engine::Node* ShowPoolValue = nullptr;

    void OnEnable() override;

    void Select2Action();
    void Select6Action();
    // Switch the variant with its stake list and cells.
    void pool101Action();
    void pool201Action();
    // Switch the variant alone.
    void _pool101Action();
    void _pool201Action();

protected:
    engine::Node* valueText() const override { return ShowPoolValue; }
    void firstShow() override;
    void everyShow() override;
    void refreshStakes() override;

private:
    // The stakes of the chosen variant and seats; the cells are made again when they differ.
    void loadStakes(int variant, bool always);
    void selectSeats(int seats);
    void selectVariant(int variant);
};
