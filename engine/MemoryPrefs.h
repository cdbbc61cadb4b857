#pragma once
#include "engine/Prefs.h"

namespace engine {

// Preferences that live as long as the object: for tests and the headless player.
class MemoryPrefs : public Prefs {};

}  // namespace engine
