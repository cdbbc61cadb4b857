#pragma once
#include "server/room/Room.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace roomserver {

// The tables a join by properties may land in, hashed on their whole property table (a search matches
// on equal properties), each bucket ordered the way a search picks: the fullest room with a free seat
// first, the oldest among equals. A search costs one hash lookup whatever the number of rooms; the
// service tells the index whenever a room's members or lock change.
class RoomPropertyIndex {
public:
    struct Match {
        Room* open = nullptr;   // the room to join; null when none has a free seat
        bool anyMatch = false;  // some unlocked room has these properties (full, when `open` is null)
    };

    // Only rooms a search may find are kept: the ones hosted by game logic, neither private nor practice.
    static bool searchable(const Room& room);

    void add(Room& room);
    // The room's members or lock changed.
    void update(Room& room);
    void remove(const Room& room);
    Match find(const Room::Properties& wanted) const;
    std::size_t size() const { return places_.size(); }

private:
    struct Rank {
        std::size_t members = 0;
        std::uint64_t sequence = 0;
        Room* room = nullptr;
        bool operator<(const Rank& other) const {
            if (members != other.members) return members > other.members;
            return sequence < other.sequence;
        }
    };
    struct Bucket {
        std::set<Rank> open;
        std::size_t unlocked = 0;
    };
    struct Place {
        std::string key;
        Rank rank;
        bool open = false;
        bool unlocked = false;
    };

    static std::string keyOf(const Room::Properties& properties);
    void unplace(Place& place);
    void place(Room& room, Place& place);

    std::unordered_map<std::string, Bucket> buckets_;
    std::unordered_map<const Room*, Place> places_;
};

}  // namespace roomserver
