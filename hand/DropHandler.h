#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/PointerHandlers.h"

namespace Pellora {

// A container that items dragged with CardDrag can be moved into: it takes the item's placeholder
// while the item is over it and becomes the item's parent on a drop.
class DropHandler : public engine::Component,
                    public engine::IDropHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler {
public:
    std::int32_t index = 0;

    void OnPointerEnter(const engine::PointerEvent& event) override;
    void OnPointerExit(const engine::PointerEvent& event) override;
    void OnDrop(const engine::PointerEvent& event) override;
};

}  // namespace Pellora
