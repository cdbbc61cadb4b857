/*
 * Holds one room's members, subscribers and properties and delivers its messages. Table messages
 * and players' chat travel in the same chat frame and differ by the sender it names. Sessions are
 * kept as plain pointers that the room does not own, so they must be removed before they are
 * destroyed.
 */
#include "server/room/Room.h"

#include "server/room/ProtocolFrames.h"
#include "server/room/Session.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace roomserver {

namespace {
const char* const kGameSender = "game";
const char* const kPlayerKey = "PLAYER";
const char* const kLockKey = "LOCK";
}  // namespace

// A new room has no members, so it counts as empty from its creation.
Room::Room(std::string id, std::string name, std::string owner, int maxUsers, Properties properties,
           std::uint64_t sequence, std::int64_t createdAtMillis)
    : id_(std::move(id)),
      name_(std::move(name)),
      owner_(std::move(owner)),
      maxUsers_(maxUsers),
      properties_(std::move(properties)),
      sequence_(sequence),
      emptySinceMillis_(createdAtMillis) {}

std::vector<std::string> Room::memberIds() const {
    std::vector<std::string> ids;
    ids.reserve(members_.size());
    for (const Session* s : members_) ids.push_back(s->userId);
    return ids;
}

// The loop does not stop at the first match: several sessions of one user each get the message,
// sharing a single frame.
void Room::sendTo(const std::string& userId, const nlohmann::json& message) {
    // The frame is built only for a member: the logic also addresses seats that have no connection (the
    // practice bots, a player whose link broke), and serialising a hand for nobody is most of a deal's cost.
    Frame frame;
    for (const Session* s : members_) {
        if (s->userId != userId) continue;
        if (!frame) frame = ProtocolFrames::chat(id_, kGameSender, message.dump());
        s->send(frame);
    }
}

void Room::broadcast(const nlohmann::json& message) {
    sendToAudience(ProtocolFrames::chat(id_, kGameSender, message.dump()));
}

void Room::relay(const std::string& senderId, const std::string& text) {
    sendToAudience(ProtocolFrames::chat(id_, senderId, text));
}

// The listener hears of real changes only, and after the new value is stored, so it reads the
// current state.
void Room::setLocked(bool locked) {
    if (locked_ == locked) return;
    locked_ = locked;
    if (propertyListener_) propertyListener_(*this);
}

// A room without the property is not private; the value is compared as text.
bool Room::isPrivate() const {
    const auto it = properties_.find("GameType");
    return it != properties_.end() && it->second == "4";
}

bool Room::isPractice() const {
    const auto it = properties_.find("GameType");
    return it != properties_.end() && it->second == "3";
}

bool Room::hasMember(const Session* session) const {
    return std::find(members_.begin(), members_.end(), session) != members_.end();
}

// Works on a copy, so the creator's own properties stay as written for matches. With two members
// and the lock on, the copy gains "PLAYER" = "2" and "LOCK" = "1"; an unlocked room gets no "LOCK"
// from here.
Room::Properties Room::visibleProperties() const {
    Properties visible = properties_;
    visible[kPlayerKey] = std::to_string(members_.size());
    if (locked_) visible.insert_or_assign(kLockKey, std::string(1, '1'));
    return visible;
}

// The maps must be equal as a whole: a wanted set with one key fewer or more does not match.
bool Room::matches(const Properties& wanted) const { return wanted == properties_; }

// Adding twice keeps one entry, so a member is not counted or sent to twice. Capacity is not
// checked here; full() is for the caller to ask.
void Room::addMember(Session* session) {
    if (!hasMember(session)) members_.push_back(session);
}

void Room::removeMember(Session* session) { std::erase(members_, session); }

void Room::addSubscriber(Session* session) {
    if (std::find(subscribers_.begin(), subscribers_.end(), session) == subscribers_.end())
        subscribers_.push_back(session);
}

void Room::removeSubscriber(Session* session) { std::erase(subscribers_, session); }

void Room::sendToAudience(const Frame& frame) const {
    for (const Session* s : members_) s->send(frame);
    // A session that is both member and subscriber was already served by the first loop.
    for (const Session* s : subscribers_)
        if (!hasMember(s)) s->send(frame);
}

void Room::sendLatestToAudience(const std::string& key, const Frame& frame) const {
    auto latest = [&](const Session* s) {
        // A session may have no peer, and is then skipped.
        if (s->peer) s->peer->sendLatest(key, frame);
    };
    for (const Session* s : members_) latest(s);
    for (const Session* s : subscribers_)
        if (!hasMember(s)) latest(s);
}

nlohmann::json Room::describe() const {
    return nlohmann::json{{"id", id_}, {"name", name_}, {"owner", owner_}, {"maxUsers", maxUsers_}};
}

}  // namespace roomserver
