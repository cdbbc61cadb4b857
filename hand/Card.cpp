#include "hand/Card.h"

#include <exception>
#include <string>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "link/GameController.h"

namespace Pellora {

namespace {
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kSelectedGrey{0.5f, 0.5f, 0.5f, 1};
// The turn stamp of a dealt card.
constexpr char kDealtTurn = '0';
}  // namespace

Card::Card(std::int32_t rank, std::int32_t suit, bool joker) : family(suit), Number(rank), Joker(joker) {
    const bool onFace = rank == 0 || (rank >= 1 && rank <= 13 && suit >= 1 && suit <= 4);
    Index = onFace ? FaceCode::of(rank, suit) : FaceCode::kBack;
}

void Card::assignCard(std::int32_t value, std::int32_t cardId, std::int32_t rank, std::int32_t suit, bool joker) {
    Discarded = false;
    Index = value;
    family = suit;
    CardID = cardId;
    Number = rank;
    Joker = joker;
    if (JokerIcon) JokerIcon->setActive(joker);
}

void Card::setCardValue(const CardSet& record) {
    assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
    turnID = GameController::turnID;
    showFace();
}

void Card::initCard(const CardSet& record) {
    Discarded = false;
    assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
    showPicture(FaceCode::pictureName(FaceCode::kBack));
    turnID.assign(1, kDealtTurn);
}

void Card::showFace() { showPicture(FaceCode::pictureName(Index)); }

void Card::showPicture(const std::string& sprite) {
    if (!hasNode()) return;
    if (auto* picture = node().image())
        picture->sprite = sprite;
    else
        node().addImage(sprite);
}

void Card::OnEnable() { Discarded = false; }

void Card::OnPointerDown(const engine::PointerEvent& /*event*/) {
    try {
        if (isSelected) {
            node().color = kWhite;
            isSelected = false;
        } else {
            node().color = kSelectedGrey;
            isSelected = true;
            ++selectCardCounter;
            cardSelectionID = selectCardCounter;
        }
        GameController::selectCard(&node());
    } catch (const std::exception& error) {
        // A tap never breaks the hand; the selection stays as far as it got.
        engine::Debug::Log(std::string("card selection failed: ") + error.what());
    }
}

void Card::resetCard() {
    isSelected = false;
    if (hasNode()) node().color = kWhite;
}

void Card::HideStrip() {
    if (Strip) Strip->color.a = 0;
}

// The flip is drawn as the card's width shrinking to nothing and growing back, which is what a turn
// about the vertical axis looks like on a flat canvas.
void Card::aniamtionStart() {
    if (!hasNode()) return;
    engine().tweens().scale(node(), {0, node().scale.y}, kFlipSeconds, [this] { EndRotation(); });
}

void Card::EndRotation() {
    if (!hasNode()) return;
    showFace();
    engine().tweens().scale(node(), {1, node().scale.y}, kFlipSeconds, [this] { AnimationDone(); });
}

void Card::AnimationDone() {
    if (hasNode()) node().scale.x = 1;
}

}  // namespace Pellora
