#include "table/GameBarElement.h"

#include "engine/Node.h"

namespace Pellora {

// The text takes the field's width beside the picture, or the whole field without one.
void GameBarElement::fitLabel(bool besidePicture) {
    if (!label || !label->parent()) return;
    const float left = besidePicture && image ? image->position.x + image->size.x + 2 : 8;
    label->position.x = left;
    label->size.x = label->parent()->size.x - left - 4;
    // A field with a picture holds an amount ("Entry: Rs.100"): a size smaller keeps it on one line.
    if (label->text()) label->text()->fontSize = besidePicture ? kAmountFontSize : kFontSize;
}

void GameBarElement::ShowImage(const std::string& picture) {
    if (!image) return;
    if (image->image()) image->image()->sprite = picture;
    image->setActive(true);
    fitLabel(true);
}

void GameBarElement::hideImage() {
    if (image) image->setActive(false);
    fitLabel(false);
}

}  // namespace Pellora
