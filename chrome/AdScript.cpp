/*
 * Keeps one index into the picture list; every change of it ends by writing that picture to the
 * slider's image.
 */
#include "chrome/AdScript.h"

#include "engine/Node.h"

void AdScript::OnEnable() {
    if (sprites.empty()) return;
    current_ = std::uniform_int_distribution<int>(0, static_cast<int>(sprites.size()) - 1)(random_);
    showCurrent();
    Invoke(kStepCall, kStepSeconds, [this] { left(); });
}

void AdScript::left() {
    if (sprites.empty()) return;
    const int count = static_cast<int>(sprites.size());
    // Adding count first keeps the remainder from going negative: with 4 pictures, index 0 gives
    // (0 + 4 - 1) % 4 = 3.
    current_ = (current_ + count - 1) % count;
    showCurrent();
}

void AdScript::Right() {
    if (sprites.empty()) return;
    current_ = (current_ + 1) % static_cast<int>(sprites.size());
    showCurrent();
}

void AdScript::showCurrent() {
    if (ImageSlider && ImageSlider->image()) ImageSlider->image()->sprite = sprites[static_cast<std::size_t>(current_)];
}
