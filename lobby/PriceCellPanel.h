#pragma once
#include <string>

#include "lobby/KindPanel.h"

// A kind panel whose price bar is a row of cells made at run time from a template (Pool and Deals):
// the cells follow the stake list, a tap on a cell or the plus and minus buttons choose one.
class PriceCellPanel : public KindPanel {
public:
    static constexpr double kFirstCellDelay = 0.1;
    static constexpr float kPracticeChips = 500;
    static constexpr float kCellWidth = 128;

    // Wired by the layout: the row of cells and the hidden cell template (poolCell or dealCell).
    engine::Node* container = nullptr;
    engine::Node* cellTemplate = nullptr;

    void onClickPriceCell(const std::string& value, float x, float y, float z, int index);
    void AddPointAction() override;
    void SubstractPointAction() override;
    // The cells of the stake list, in order; the first is chosen a moment later.
    void setcells();
    void moveRollerToFirst();

protected:
    void OnEnableCells();

private:
    engine::Node* cellAt(int index) const;
    void chooseCell(int index);
};
