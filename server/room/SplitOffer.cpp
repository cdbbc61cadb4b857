/*
 * Keeps one split vote as a small state machine: offer fills the player list, ask opens the vote
 * by setting the asker, and answer collects the others. players_ and accepted_ share one index per
 * player, so they change size together. Agreed and Declined only report the outcome; the vote
 * stays open until withdraw or a new offer.
 */
#include "server/room/SplitOffer.h"

#include <algorithm>

namespace roomserver {

void SplitOffer::offer(std::vector<std::string> players) {
    withdraw();
    players_ = std::move(players);
    accepted_.assign(players_.size(), false);
}

void SplitOffer::withdraw() {
    players_.clear();
    accepted_.clear();
    asker_.clear();
    openedAt_ = 0;
}

// An empty asker_ means no split is open, so an empty id must not get through here and become the
// asker.
bool SplitOffer::offeredTo(const std::string& userId) const {
    return !userId.empty() && std::find(players_.begin(), players_.end(), userId) != players_.end();
}

bool SplitOffer::awaits(const std::string& userId) const {
    if (!isOpen()) return false;
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] == userId) return !accepted_[i];
    return false;
}

bool SplitOffer::ask(const std::string& userId, std::int64_t nowMillis) {
    if (isOpen() || !offeredTo(userId)) return false;
    asker_ = userId;
    openedAt_ = nowMillis;
    // The asker counts as having agreed: with A, B, C offered and B asking, the flags become
    // false, true, false.
    for (std::size_t i = 0; i < players_.size(); ++i) accepted_[i] = players_[i] == userId;
    return true;
}

SplitOffer::Answer SplitOffer::answer(const std::string& userId, bool accept) {
    if (!isOpen()) return Answer::Refused;
    // The asker may still back out; it has nothing left to accept.
    if (!accept && userId == asker_) return Answer::Declined;
    // This also refuses a second answer from a player who has already accepted.
    if (!awaits(userId)) return Answer::Refused;
    if (!accept) return Answer::Declined;
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] == userId) accepted_[i] = true;
    return std::all_of(accepted_.begin(), accepted_.end(), [](bool a) { return a; }) ? Answer::Agreed : Answer::Waiting;
}

std::string SplitOffer::stateOf(const std::string& userId) const {
    if (!isOpen()) return "";
    if (userId == asker_) return "Asked";
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] == userId) return accepted_[i] ? "Accepted" : "Waiting";
    return "";
}

}  // namespace roomserver
