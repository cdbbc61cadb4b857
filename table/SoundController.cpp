/*
 * Turns table messages and the clock event into sounds. Enabling the component subscribes to both
 * events. A message goes through clipFor, which gives a clip name or empty text, and only a name
 * goes on to play; the clock event goes to play directly. Audio is touched in play alone, so
 * stopping the old clip and reading the sound preference work the same on both paths.
 */
#include "table/SoundController.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/ClientTags.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "link/ServerTags.h"
#include "link/Tags.h"

namespace Pellora {

namespace {

// Empty text when there is no user controller; clipFor then picks none of the local player's own
// sounds.
std::string localConnectionId() {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

}  // namespace

SoundController& SoundController::attachTo(engine::Node& screenRoot) {
    return screenRoot.addChild("SoundController").addComponent<SoundController>();
}

void SoundController::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
    listen(GameController::onClockSound, [this] { onClockSound(); });
}

void SoundController::onRecivedMassage(const ChatMessage& message) {
    // A std::exception from choosing or playing a clip ends here as a log line and does not reach
    // the code that raised the event.
    try {
        const std::string clip = clipFor(message);
        // A message without a sound never reaches play, so it does not cut off a clip that is
        // still running.
        if (!clip.empty()) play(clip);
    } catch (const std::exception& error) {
        engine::Debug::Log(std::string("table sound not played: ") + error.what());
    }
}

void SoundController::onClockSound() { play(ClockSound); }

std::string SoundController::clipFor(const ChatMessage& message) const {
    const std::string& tag = message.tag();
    if (tag.empty()) return {};
    const nlohmann::json* fields = message.object();
    if (!fields) return {};
    // Decided before the local player check, so the clock is heard for every player's turn.
    if (tag == Tags::TURN) return ClockSound;
    // The other sounds are the local player's own moves; another player's move is heard as nothing.
    const std::string me = localConnectionId();
    if (me.empty() || !MessageFields::isLocalPlayer(*fields, me)) return {};
    if (tag == ServerTags::YOUR_DEAL_CARD || tag == ServerTags::YOUR_NEW_CARD) return pickSound;
    if (tag == ClientTags::MY_CARD || tag == ServerTags::PACK_PLAYER) return dropSound;
    if (tag == ServerTags::CARDS_INFO || tag == Tags::CARDS) return CardSound;
    return {};
}

void SoundController::play(const std::string& clip) {
    engine::Audio& audio = engine().audio();
    // A new event cuts the one before it off, whether or not the player hears the new one.
    audio.stopAll();
    if (engine().prefs().GetInt(PrefKeys::SOUND) == 1) audio.play(clip);
}

}  // namespace Pellora
