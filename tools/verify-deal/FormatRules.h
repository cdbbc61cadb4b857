#pragma once
#include <cstdint>
#include <string>

// The numbers of a table's format, as the verifier knows them on its own (it shares no code with the
// table's game logic, so a fault there cannot hide in the recount): the room's "Verient" and
// "VerientType" as the records carry them (variant 1 Points, 2 Deals, 3 Pool).
class FormatRules {
public:
    enum class Kind { points, deals, pool };

    Kind kind = Kind::points;
    std::int64_t firstDrop = 20;   // a drop before the player's first draw
    std::int64_t middleDrop = 40;  // after it
    std::int64_t outAt = 0;        // Pool: the score that eliminates
    std::int64_t rejoinUpTo = 0;   // Pool: rejoins are open while no player still in has more
    std::int64_t deals = 0;        // Deals: deals in the game before any tie-break
    std::int64_t chipsPerDeal = 80;

    // The rules of a record's "variant" and "variantType" texts; false (with the reason in `error`) for a
    // Pool limit the verifier does not know. Anything but Pool or Deals is Points.
    static bool of(const std::string& variant, const std::string& variantType, FormatRules& rules, std::string& error);
};
