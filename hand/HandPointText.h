#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace Pellora {

// The hand's points text: shows every total the hand holder counts, unless the local player has
// dropped this deal (then the text keeps the drop penalty the table wrote there).
class HandPointText : public engine::Component {
public:
    void OnEnable() override;

private:
    void show(std::int32_t points);
};

}  // namespace Pellora
