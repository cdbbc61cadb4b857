#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Files the player keeps, written into the app's own data folder (the desktop app gives its data folder; a
// test gives a temporary one). A file is written whole or not at all: it goes to a temporary name first and
// is renamed over the old one, so a crash never leaves half a file under the real name.
class DataFiles {
public:
    explicit DataFiles(std::filesystem::path folder);

    // Writes the file and returns where it went. Throws std::invalid_argument for a name that is not a plain
    // file name (no folders, no "..", nothing hidden), and std::runtime_error when the write fails.
    std::filesystem::path write(const std::string& name, const std::string& contents) const;

    const std::filesystem::path& folder() const { return folder_; }
    static bool isPlainName(const std::string& name);

private:
    std::filesystem::path folder_;
};

}  // namespace engine
