#pragma once
#include <cstdint>

namespace api {

// A table offer that the lobby lists before any room exists for it.
struct PreRoom {
    std::int64_t id = 0;
    int gameType = 1;
    int gameVeriant = 1;
    int veriantType = 0;
    std::int64_t pricePaise = 0;
    int maxPlayer = 2;
    int numberOfPlayer = 0;
    // A removed offer stays in the table, so its id is never given to another offer.
    bool active = true;
};

}  // namespace api
