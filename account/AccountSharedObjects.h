#pragma once

namespace engine {
class Node;
}

// The objects that live for the whole run and that every account screen brings along, so whichever
// screen comes first creates them: the game session, the user record, the two web clients and the
// message popup. Later copies remove themselves.
class AccountSharedObjects {
public:
    static void addTo(engine::Node& screenRoot);
};
