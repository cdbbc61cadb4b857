#pragma once
#include <cstdint>
#include <string>

#include "server/api/Storage.h"

namespace api {

// The parts of an account the player edits on the profile screens.
class ProfileStore {
public:
    explicit ProfileStore(Storage& storage);

    // False for an unknown account.
    bool rename(std::int64_t userId, const std::string& name);

private:
    Storage& storage_;
};

}  // namespace api
