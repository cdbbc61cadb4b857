#pragma once
#include "engine/Component.h"
#include "engine/Vec2.h"

// Places its node where the practice layout wants it (the price bar is hidden there) or where the cash
// layout does, each time it is shown.
class GameTypeDesign : public engine::Component {
public:
    engine::Vec2 practicePosition;
    engine::Vec2 normalPosition;

    void OnEnable() override;
};
