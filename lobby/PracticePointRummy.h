#pragma once
#include <array>

#include "lobby/KindPanel.h"

// The Points panel: two or six seats and seven fixed places on the price bar, "pos_1" to "pos_7",
// whose texts "Text_0" to "Text_6" carry the stakes a point.
class PracticePointRummy : public KindPanel {
public:
    static constexpr int kPlaces = 7;
    static constexpr float kPracticeChips = 1;

    // Wired by the layout.
    engine::Node* On2 = nullptr;
    engine::Node* Off2 = nullptr;
    engine::Node* On6 = nullptr;
    engine::Node* Off6 = nullptr;
    engine::Node* ShowPointValue = nullptr;
    std::array<engine::Node*, kPlaces> pos{};       // pos1 .. pos7
    std::array<engine::Node*, kPlaces> posvalue{};  // pos1value .. pos7value

    void Select2Player();
    void Select6Player();
    void Point1Action() { pointAction(1); }
    void Point2Action() { pointAction(2); }
    void Point3Action() { pointAction(3); }
    void Point4Action() { pointAction(4); }
    void Point5Action() { pointAction(5); }
    void Point6Action() { pointAction(6); }
    void Point7Action() { pointAction(7); }
    void pointAction(int place);
    void AddPointAction() override;
    void SubstractPointAction() override;

protected:
    engine::Node* valueText() const override { return ShowPointValue; }
    void firstShow() override;
    void everyShow() override;
    void refreshStakes() override;

private:
    // Writes the stakes of the chosen seats into the places; places past the list are hidden.
    void writePlaces();
    int placesInUse() const;
    void selectSeats(int seats);
    // Moves to the place named "pos_" + rollerCount with the price of "Text_" + (rollerCount - 1).
    void moveToCount();
};
