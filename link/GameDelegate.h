/*
 * Pairs static events with one-line static functions that raise them, so one screen can signal
 * another without holding a pointer to it. A sender calls the function, a receiver listens on the
 * matching event, and the arguments go through unchanged. The events are static inline, so all
 * source files that include the header share the same objects.
 */
#pragma once
#include <string>

#include "engine/Event.h"

// Table and lobby life-cycle signals between screens.
class GameDelegate {
public:
    template <class... Args>
    using Event = engine::Event<Args...>;

    static inline Event<const std::string&, float, float, float, int> onClickPriceCell;
    static inline Event<> onManageGame;
    static inline Event<> onCreateGame;
    static inline Event<> onChangeGame;
    static inline Event<> onLeaveGame;
    static inline Event<> onStartGame;
    static inline Event<> onClearFinishCard;
    static inline Event<> onRefreshDone;
    static inline Event<const std::string&> onVoicePlayerAdded;
    static inline Event<const std::string&> onVoicePlayerRemoved;
    static inline Event<const std::string&, bool> onMuteAction;

    // Keep the arguments in the order of the event's template list: swapped floats would still
    // compile.
    static void clickCell(const std::string& value, float x, float y, float z, int index) {
        onClickPriceCell.raise(value, x, y, z, index);
    }
    static void managingGame() { onManageGame.raise(); }
    static void createGame() { onCreateGame.raise(); }
    static void changeGame() { onChangeGame.raise(); }
    static void leaveGame() { onLeaveGame.raise(); }
    static void startGame() { onStartGame.raise(); }
    static void clearFinish() { onClearFinishCard.raise(); }
    static void refreshDone() { onRefreshDone.raise(); }
    static void voicePlayerAdded(const std::string& user) { onVoicePlayerAdded.raise(user); }
    static void voicePlayerRemoved(const std::string& user) { onVoicePlayerRemoved.raise(user); }
    static void muteAction(const std::string& user, bool mute) { onMuteAction.raise(user, mute); }
};
