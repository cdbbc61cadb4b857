/*
 * Keeps text fields and files in two lists in arrival order and searches them from the front.
 */
#include "server/api/Form.h"

namespace api {

void Form::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void Form::addFile(File file) { files_.push_back(std::move(file)); }

// The view points into this form, so neither outlive it nor add fields while holding it.
std::optional<std::string_view> Form::get(std::string_view name) const {
    for (const auto& [key, value] : fields_)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

const Form::File* Form::file(std::string_view name) const {
    for (const auto& f : files_)
        if (f.field == name) return &f;
    return nullptr;
}

}  // namespace api
