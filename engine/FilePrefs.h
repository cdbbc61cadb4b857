#pragma once
#include <filesystem>

#include "engine/Prefs.h"

namespace engine {

// Preferences kept in a JSON file. Every change rewrites a temporary file, flushes it to disk and renames
// it over the old one, so a crash mid-write leaves either the old or the new table, never half of one.
// An unreadable file is set aside as "<name>.bad" and the store starts empty.
//
// While writes are held (the app's start, until its first picture shows) changes collect in memory and
// are written once, together, when the hold is released, on Save() or when the store goes away: a flush to
// disk can stall for tens of milliseconds, and several settings change on the first screen's start.
class FilePrefs : public Prefs {
public:
    explicit FilePrefs(std::filesystem::path file);
    ~FilePrefs() override;
    FilePrefs(const FilePrefs&) = delete;
    FilePrefs& operator=(const FilePrefs&) = delete;

    void Save() override;
    const std::filesystem::path& file() const { return file_; }

    void holdWrites() { held_ = true; }
    // Writes what changed while held, then goes back to writing on every change.
    void releaseWrites();
    bool unwritten() const { return unwritten_; }

protected:
    void changed() override;

private:
    void load();

    std::filesystem::path file_;
    bool held_ = false;
    bool unwritten_ = false;
};

}  // namespace engine
