/*
 * Splits the row of slots into groups at each separator and gives the cards of each group to a
 * pooled CardGroupScript, which judges and labels them. CreateGroup hides the strips, then walks
 * the slots in order. getStrip supplies a cleared strip, and finish completes and shows it before
 * the next one is taken. That order matters because a strip's active flag is the only sign that it
 * is in use.
 */
#include "hand/CardGroupManager.h"

#include <exception>
#include <string>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardGroupScript.h"
#include "hand/SpaceScript.h"
#include "link/GameController.h"

namespace Pellora {

void CardGroupManager::Start() { createStrips(); }

void CardGroupManager::createStrips() {
    // Both Start and CreateGroup call this, so whichever runs first builds the pool and later
    // calls return here.
    if (!GroupArray.empty() || !hasNode()) return;
    for (int i = 0; i < kStrips; ++i) {
        engine::Node& strip = node().addChild("Group" + std::to_string(i));
        strip.setActive(false);
        if (groupStripSample) groupStripSample(strip);
        CardGroupScript* script = strip.getComponent<CardGroupScript>();
        if (!script) script = &strip.addComponent<CardGroupScript>();
        script->groupNumber = i;
        GroupArray.push_back(script);
    }
}

void CardGroupManager::HideAllGroup() {
    for (CardGroupScript* strip : GroupArray) strip->node().setActive(false);
}

// Returns the first hidden strip. An empty group leaves its strip hidden, so the next call returns
// that same strip. Once all are shown, the last one is emptied and reused, so its earlier cards
// lose their strip.
CardGroupScript* CardGroupManager::getStrip() {
    if (GroupArray.empty()) return nullptr;
    for (CardGroupScript* strip : GroupArray) {
        if (strip->node().activeSelf()) continue;
        strip->CardArray.clear();
        return strip;
    }
    CardGroupScript* last = GroupArray.back();
    last->CardArray.clear();
    return last;
}

// An empty group (two separators in a row, for the one fixed step until they tidy themselves) gets no
// strip: showing one would show whatever label the pooled strip carried before.
void CardGroupManager::finish(CardGroupScript* strip) {
    if (!strip) return;
    strip->CompleteGroup();
    if (!strip->CardArray.empty()) strip->node().setActive(true);
}

void CardGroupManager::CreateGroup(const std::vector<engine::Node*>& slots) {
    try {
        createStrips();
        HideAllGroup();
        CardGroupScript* strip = getStrip();
        for (engine::Node* slot : slots) {
            // Hidden slots are unused pool widgets and would otherwise add cards or breaks that
            // are not in the hand.
            if (!slot || !slot->activeSelf()) continue;
            if (slot->getComponent<SpaceScript>()) {
                finish(strip);
                strip = getStrip();
            } else if (Card* card = slot->getComponent<Card>(); card && strip) {
                strip->CardArray.push_back(card);
            }
        }
        // No separator follows the last group, so it is closed here.
        finish(strip);
    } catch (const std::exception& error) {
        engine::Debug::Log(std::string("group strips not built: ") + error.what());
        GameController::createGroup();
    }
}

}  // namespace Pellora
