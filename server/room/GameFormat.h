#pragma once

namespace roomserver {

// The rules that differ between the table's three games: Points (each deal a game of its own), Pool
// (scores add up until one player is left under the limit) and Deals (chips over a fixed number of
// deals). Read from the room's "Verient" and "VerientType".
class GameFormat {
public:
    enum class Kind { Points, Pool, Deals };

    static GameFormat of(int variant, int variantType);

    Kind kind() const { return kind_; }
    bool isPool() const { return kind_ == Kind::Pool; }
    bool isDeals() const { return kind_ == Kind::Deals; }
    // A game of several deals, whose entries are held once and settled once.
    bool spansDeals() const { return kind_ != Kind::Points; }
    bool allowsDrop() const { return kind_ != Kind::Deals; }
    // The points a player leaving the deal counts: a drop's cost, or the full count in Deals, where
    // only the table takes a player out (it left, or let its turns run out).
    int dropPoints(bool drew) const;
    int firstDrop() const { return firstDrop_; }
    int limit() const { return limit_; }              // Pool: eliminated at this score or more
    int rejoinLimit() const { return rejoinLimit_; }  // Pool: rejoin while nobody in has more
    int deals() const { return deals_; }              // Deals: the number of regular deals
    int startScore() const { return 80 * deals_; }    // Deals: each player's chips at the start

private:
    Kind kind_ = Kind::Points;
    int firstDrop_ = 20;
    int middleDrop_ = 40;
    int limit_ = 0;
    int rejoinLimit_ = 0;
    int deals_ = 0;
};

}  // namespace roomserver
