#include "table/GameBarElement.h"

#include "engine/Node.h"

namespace Pellora {

void GameBarElement::ShowImage(const std::string& picture) {
    if (!image) return;
    if (image->image()) image->image()->sprite = picture;
    image->setActive(true);
}

void GameBarElement::hideImage() {
    if (image) image->setActive(false);
}

}  // namespace Pellora
