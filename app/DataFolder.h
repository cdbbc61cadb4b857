#pragma once
#include <filesystem>

// The user's data folder of the app: $XDG_DATA_HOME/rummy, else ~/.local/share/rummy. Created on first
// use, readable by the user only, since it keeps the session and the device id.
class DataFolder {
public:
    static std::filesystem::path resolve();
    // Resolves and creates it (mode 0700); throws when it cannot be made.
    static std::filesystem::path ensure();
};
