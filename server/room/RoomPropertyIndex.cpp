#include "server/room/RoomPropertyIndex.h"

namespace roomserver {

bool RoomPropertyIndex::searchable(const Room& room) {
    // A room without logic relays its members' chat as it is: a search must never seat a player where
    // another player's messages could pass for the table's. Private tables are joined by their code
    // only, and a practice table is its creator's alone.
    return room.logic() != nullptr && !room.isPrivate() && !room.isPractice();
}

std::string RoomPropertyIndex::keyOf(const Room::Properties& properties) {
    // Lengths first, so no choice of keys and values can make two different tables read the same.
    std::string key;
    for (const auto& [name, value] : properties) {
        key += std::to_string(name.size()) + ':' + name + std::to_string(value.size()) + ':' + value;
    }
    return key;
}

void RoomPropertyIndex::add(Room& room) {
    if (!searchable(room) || places_.count(&room)) return;
    Place& placed = places_[&room];
    placed.key = keyOf(room.creatorProperties());
    place(room, placed);
}

void RoomPropertyIndex::update(Room& room) {
    auto it = places_.find(&room);
    if (it == places_.end()) return;
    unplace(it->second);
    place(room, it->second);
}

void RoomPropertyIndex::remove(const Room& room) {
    auto it = places_.find(&room);
    if (it == places_.end()) return;
    unplace(it->second);
    if (auto bucket = buckets_.find(it->second.key); bucket != buckets_.end() && bucket->second.unlocked == 0)
        buckets_.erase(bucket);
    places_.erase(it);
}

void RoomPropertyIndex::unplace(Place& placed) {
    Bucket& bucket = buckets_[placed.key];
    if (placed.open) bucket.open.erase(placed.rank);
    if (placed.unlocked) --bucket.unlocked;
    placed.open = placed.unlocked = false;
}

void RoomPropertyIndex::place(Room& room, Place& placed) {
    Bucket& bucket = buckets_[placed.key];
    placed.rank = Rank{room.memberCount(), room.sequence(), &room};
    placed.unlocked = !room.locked();
    placed.open = placed.unlocked && !room.full();
    if (placed.unlocked) ++bucket.unlocked;
    if (placed.open) bucket.open.insert(placed.rank);
}

RoomPropertyIndex::Match RoomPropertyIndex::find(const Room::Properties& wanted) const {
    const auto it = buckets_.find(keyOf(wanted));
    if (it == buckets_.end()) return {};
    const Bucket& bucket = it->second;
    return Match{bucket.open.empty() ? nullptr : bucket.open.begin()->room, bucket.unlocked > 0};
}

}  // namespace roomserver
