#include "server/room/GameFormat.h"

#include "link/Game.h"

namespace roomserver {

namespace {
constexpr int kFullCount = 80;
}

GameFormat GameFormat::of(int variant, int variantType) {
    GameFormat format;
    if (variant == Game::POOL) {
        format.kind_ = Kind::Pool;
        const bool long201 = variantType == Game::Pool_201;
        format.limit_ = long201 ? 201 : 101;
        format.firstDrop_ = long201 ? 25 : 20;
        format.middleDrop_ = long201 ? 50 : 40;
        // The last score at which a player still has a middle drop and a wrong show's worth of room
        // short of the limit: a rejoin later than this would buy into a game already decided.
        format.rejoinLimit_ = long201 ? 174 : 79;
    } else if (variant == Game::DEAL) {
        format.kind_ = Kind::Deals;
        const bool known =
            variantType == Game::Best_of_2 || variantType == Game::Best_of_3 || variantType == Game::Best_of_6;
        format.deals_ = known ? variantType : Game::Best_of_2;
    }
    return format;
}

int GameFormat::dropPoints(bool drew) const {
    if (kind_ == Kind::Deals) return kFullCount;
    return drew ? middleDrop_ : firstDrop_;
}

}  // namespace roomserver
