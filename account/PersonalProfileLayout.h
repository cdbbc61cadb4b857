#pragma once

namespace engine {
class Node;
}

class PersonalProfile;

// The personal details "PersonalProfile", a hidden modal under the given parent: one row per detail,
// the inputs of the edit mode over the texts they change, and the user-name and mobile entries that
// open from their rows.
class PersonalProfileLayout {
public:
    static PersonalProfile& build(engine::Node& parent);
};
