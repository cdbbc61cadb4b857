#pragma once
#include <filesystem>

#include "engine/Prefs.h"

namespace engine {

// Preferences kept in a JSON file. Every change rewrites a temporary file, flushes it to disk and renames
// it over the old one, so a crash mid-write leaves either the old or the new table, never half of one.
// An unreadable file is set aside as "<name>.bad" and the store starts empty.
class FilePrefs : public Prefs {
public:
    explicit FilePrefs(std::filesystem::path file);

    void Save() override;
    const std::filesystem::path& file() const { return file_; }

protected:
    void changed() override { Save(); }

private:
    void load();

    std::filesystem::path file_;
};

}  // namespace engine
