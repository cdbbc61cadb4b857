#pragma once
#include "server/room/Peer.h"
#include "server/room/TableLogic.h"
#include "server/room/TableRoom.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace roomserver {

struct Session;

// One room: its description, the creator's properties, the server-kept "PLAYER" and "LOCK", its
// members and subscribers, and the game logic it hosts (if any).
class Room final : public TableRoom {
public:
    using Properties = std::map<std::string, std::string>;

    Room(std::string id, std::string name, std::string owner, int maxUsers, Properties properties,
         std::uint64_t sequence, std::int64_t createdAtMillis);

    const std::string& roomId() const override { return id_; }
    const std::string& name() const { return name_; }
    const std::string& owner() const { return owner_; }
    int maxUsers() const override { return maxUsers_; }
    std::uint64_t sequence() const { return sequence_; }
    const Properties& creatorProperties() const override { return properties_; }
    std::vector<std::string> memberIds() const override;
    void sendTo(const std::string& userId, const nlohmann::json& message) override;
    void broadcast(const nlohmann::json& message) override;
    void relay(const std::string& senderId, const std::string& text) override;
    void setLocked(bool locked) override;

    // Who asked for the room: a private table's creator starts its games.
    const std::string& creatorId() const { return creatorId_; }
    void setCreatorId(std::string userId) { creatorId_ = std::move(userId); }
    // A private table ("GameType" 4) is found only by its id, which is its code: the lobby never hears of
    // it and a join by properties never lands in it.
    bool isPrivate() const;
    // A practice table ("GameType" 3) admits its creator alone: every practice game gets a room of its own.
    bool isPractice() const;

    bool locked() const { return locked_; }
    // addMember() does not check this, so a caller asks first. The cast keeps the comparison with
    // maxUsers_ signed.
    bool full() const { return static_cast<int>(members_.size()) >= maxUsers_; }
    bool hasMember(const Session* session) const;
    std::size_t memberCount() const { return members_.size(); }
    // Every property as the lobby sees it, the server-kept ones included.
    Properties visibleProperties() const;
    // Same client-written keys and values, ignoring the server-kept ones.
    bool matches(const Properties& wanted) const;

    void addMember(Session* session);
    void removeMember(Session* session);
    void addSubscriber(Session* session);
    void removeSubscriber(Session* session);
    const std::vector<Session*>& subscribers() const { return subscribers_; }

    // Destroys the logic set before. With null the room has no game, and logic() returns null.
    void setLogic(std::unique_ptr<TableLogic> logic) { logic_ = std::move(logic); }
    TableLogic* logic() const { return logic_.get(); }
    // Runs from setLocked() alone; a join or leave also changes "PLAYER", but that is announced by
    // whoever calls addMember() or removeMember().
    void setPropertyListener(std::function<void(Room&)> listener) { propertyListener_ = std::move(listener); }

    // Members and subscribers, each once.
    void sendToAudience(const Frame& frame) const;
    // The same, for a frame where only the latest under `key` matters to each of them.
    void sendLatestToAudience(const std::string& key, const Frame& frame) const;
    std::int64_t emptySinceMillis() const { return emptySinceMillis_; }
    void setEmptySince(std::int64_t millis) { emptySinceMillis_ = millis; }

    // {"id":..,"name":..,"owner":..,"maxUsers":..}
    nlohmann::json describe() const;

private:
    std::string id_;
    std::string name_;
    std::string owner_;
    std::string creatorId_;
    int maxUsers_;
    Properties properties_;
    // Never changes after construction, so it can serve as the creation order and as the key to
    // the room's tick slot.
    std::uint64_t sequence_;
    bool locked_ = false;
    // In order of joining and without duplicates, because addMember() looks first.
    std::vector<Session*> members_;
    std::vector<Session*> subscribers_;
    std::unique_ptr<TableLogic> logic_;
    std::function<void(Room&)> propertyListener_;
    std::int64_t emptySinceMillis_;
};

}  // namespace roomserver
