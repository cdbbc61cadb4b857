#pragma once
#include "engine/Component.h"

namespace Pellora {

// A separator of the hand's row. Every fixed step a shown separator hides the separators that follow
// it before the next card, and hides itself when it stands first or last among the shown slots, so no
// group is ever empty and the row never starts or ends with a separator.
class SpaceScript : public engine::Component {
public:
    static constexpr int kLookAhead = 5;

    void FixedUpdate() override;
};

}  // namespace Pellora
