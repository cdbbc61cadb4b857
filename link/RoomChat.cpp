/*
 * Hands out the installed chat service, or throws when there is none.
 */
#include "link/RoomChat.h"

#include <stdexcept>

RoomChat& RoomChat::current() {
    if (!installed_) throw std::runtime_error("the room-server client is not initialised");
    return *installed_;
}
