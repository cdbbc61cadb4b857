#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api {

// The fields of one posted form, in the order they arrived. A multipart part that carried a file
// name is kept apart as a file, so a text lookup never returns picture bytes.
class Form {
public:
    struct File {
        std::string field;
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    void add(std::string name, std::string value);
    void addFile(File file);

    // The first value posted under this name.
    std::optional<std::string_view> get(std::string_view name) const;
    const File* file(std::string_view name) const;

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    const std::vector<File>& files() const { return files_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
    std::vector<File> files_;
};

}  // namespace api
