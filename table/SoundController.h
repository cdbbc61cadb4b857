#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// The table's sounds: the clock when any turn begins and in the last seconds of extra time, a pick when
// the local player takes or is dealt a card, a drop when it discards or drops out, the cards when its
// hand is dealt. Every such event first stops whatever is playing, and plays its clip only while the
// stored "SOUND" is 1, read at each event so the settings switch takes effect at once.
class SoundController : public engine::Component {
public:
    // Clip names as the engine's Audio service knows them. DealSound is kept for the screen design; no
    // event plays it.
    std::string CardSound = "CardSound";
    std::string ClockSound = "ClockSound";
    std::string pickSound = "pickSound";
    std::string dropSound = "dropSound";
    std::string DealSound = "DealSound";

    // Puts the table's sound player on a node of the table screen (its root) and returns it.
    static SoundController& attachTo(engine::Node& screenRoot);

    void onRecivedMassage(const ChatMessage& message);
    void onClockSound();

    void OnEnable() override;

private:
    // The clip a message calls for, or empty text when it calls for none.
    std::string clipFor(const ChatMessage& message) const;
    void play(const std::string& clip);
};

}  // namespace Pellora
