#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// The folder the uploaded KYC documents are kept in (the setting kyc_dir). The server makes every file
// name itself, 32 random hex digits, and never opens a path a request names: a name is only ever one it
// made, looked up in the database. The folder is the server's alone (0700), each file its owner's (0600).
class KycFiles {
public:
    explicit KycFiles(std::string folder);

    // Writes the content into a new file of a fresh name, on disk before this returns, creating the
    // folder when needed; the name. Throws std::runtime_error when it cannot.
    std::string store(std::string_view content) const;
    // The content of a file this folder made, when it is there and at most maxBytes long.
    std::optional<std::string> read(std::string_view name, std::size_t maxBytes) const;
    // Takes a file away; a name that is not one of ours, or a file already gone, is left alone.
    void remove(std::string_view name) const noexcept;

    // Whether the text has the form of a name this folder makes.
    static bool isName(std::string_view name);
    const std::string& folder() const { return folder_; }

private:
    void ensureFolder() const;
    std::string pathOf(std::string_view name) const;

    std::string folder_;
};

}  // namespace api
