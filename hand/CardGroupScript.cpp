/*
 * Shows the verdict on one group of cards as a label, card colours and an icon. CompleteGroup
 * sizes and places the strip, asks GameRules for the verdict and passes the text and colour to
 * ShowType. A server message reaches ShowType through onMessage and overrides the text and colour.
 * Both paths work on CardArray, which must be filled before CompleteGroup runs, and both depend on
 * the shared CardHolderScript::Sort flag.
 */
#include "hand/CardGroupScript.h"

#include <exception>

#include "account/UserController.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "hand/GameRules.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace Pellora {

namespace {
constexpr const char* kGroupInfo = "GROUP_INFO";
}  // namespace

void CardGroupScript::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onMessage(message); });
    listen(GameController::onHideGroupType, [this] { HideType(); });
}

void CardGroupScript::CompleteGroup() {
    // front() below needs at least one card.
    if (CardArray.empty()) return;
    // The width grows with the group: three cards give 30 * 3 + 45 = 135, and thirteen give 435.
    node().size = {kWidthPerCard * static_cast<float>(CardArray.size()) + kExtraWidth, kHeight};
    const Card* first = CardArray.front();
    // The strip lines up with the first child of the group's leftmost card. If that card has no
    // node or no child, the strip keeps its previous position.
    if (first->hasNode() && first->node().childCount() > 0)
        node().setWorldPosition(first->node().childAt(0).worldPosition());
    const CardSuit verdict = GameRules::GroupValidation(CardArray);
    const std::string* icon = &Check;
    switch (verdict.getType()) {
        case CardSuit::IMPURE:
            ShowType("Impure", _impure);
            break;
        case CardSuit::PURE:
            ShowType("Pure", _pure);
            break;
        case CardSuit::SET:
            ShowType("Set", _set);
            break;
        default:
            ShowType("Invalid", _invalid);
            icon = &Cross;
            break;
    }
    if (TypeIcon) {
        if (TypeIcon->image())
            TypeIcon->image()->sprite = *icon;
        else
            TypeIcon->addImage(*icon);
        TypeIcon->setActive(true);
    }
}

// A label appears only when the row is marked as sorted and the group has at least two cards.
// Otherwise the label, the icon and the card colours are all cleared, so a pooled strip keeps
// nothing from its last group.
void CardGroupScript::ShowType(const std::string& type, engine::Color colour) {
    if (CardHolderScript::Sort && CardArray.size() > 1) {
        if (GroupType) {
            GroupType->setActive(true);
            if (GroupType->text()) GroupType->text()->text = type;
        }
        for (Card* card : CardArray)
            if (card->Strip) card->Strip->color = colour;
        return;
    }
    hideLabel();
    if (TypeIcon) TypeIcon->setActive(false);
    // A group that shows no label shows no colour either, whatever its cards showed before.
    for (Card* card : CardArray) card->HideStrip();
}

// CardArray keeps its cards, so a later ShowType can colour them again.
void CardGroupScript::HideType() {
    for (Card* card : CardArray) card->HideStrip();
    hideLabel();
    if (TypeIcon) TypeIcon->setActive(false);
}

void CardGroupScript::hideLabel() {
    if (!GroupType) return;
    GroupType->setActive(false);
    if (GroupType->text()) GroupType->text()->text.clear();
}

void CardGroupScript::onMessage(const ChatMessage& message) {
    if (message.tag() != kGroupInfo) return;
    const nlohmann::json* fields = message.object();
    if (!fields) return;
    try {
        const UserController* user = UserController::getInstance();
        if (!MessageFields::isLocalPlayer(*fields, user ? user->ConnectionId : std::string())) return;
        // The message is not addressed to a single strip, so each listening strip compares the
        // group number with its own, counted from 0.
        if (MessageFields::int32(*fields, "GROUP_NUMBER") != groupNumber) return;
        switch (MessageFields::int32(*fields, "VALUE")) {
            case CardSuit::INVALID:
                ShowType("INVALID", _invalid);
                break;
            case CardSuit::IMPURE:
                ShowType("IMPURE", _impure);
                break;
            case CardSuit::PURE:
                ShowType("PURE", _pure);
                break;
            case CardSuit::SET:
                ShowType("SET", _set);
                break;
            // An unknown value leaves the current label and colours in place.
            default:
                break;
        }
    } catch (const std::exception& error) {
        engine::Debug::Log(std::string("GROUP_INFO not handled: ") + error.what());
    }
}

}  // namespace Pellora
