#pragma once
#include <filesystem>
#include <string>

// A fresh folder of its own under the system's temporary folder, named after a prefix and made unique
// by the system, so parallel test processes never share one. It goes away with everything in it when
// this does, also when a test fails halfway.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "rummy-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file or folder inside, as text, for the APIs that take a path as a string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
