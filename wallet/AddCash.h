#pragma once
#include <cstdint>
#include <optional>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The add-cash form: four quick amounts or an amount typed, at least the minimum deposit, then the
// payment page in the browser with the amount and the player. An amount that does not pass does
// nothing; the new balance shows after the lobby's next refresh of the user record.
class AddCash : public engine::Component {
public:
    static constexpr int kMinimum = 50;

    // Wired by the layout.
    engine::Node* amount = nullptr;
    engine::Node* fiftyBtn = nullptr;
    engine::Node* onehundredBtn = nullptr;
    engine::Node* twohundredBtn = nullptr;
    engine::Node* fivehundredBtn = nullptr;
    int minAmt = kMinimum;
    // A quick amount's button as it looks when it is not the amount in the field, and when it is.
    engine::Color unselected;
    engine::Color selected;

    void OnEnable() override;

    void ShowPanel();
    void FiftyAction();
    void OneHunderdAction();
    void twoHunderdAction();
    void FiveHunderdAction();
    void updateField(int coin);
    void AddAction();
    // The amount in paise when it passes, nothing otherwise.
    std::optional<std::int64_t> validateField() const;
    void closepanel();

private:
    void markQuickAmount(const std::string& typed);
};
