/*
 * Maps exact paths to page functions, refusing bad registrations with an exception so that
 * mistakes surface when pages are added.
 */
#include "server/api/PageTable.h"

#include <stdexcept>

#include "server/api/ApiService.h"

namespace api {

void PageTable::add(std::string path, Page page) {
    if (!page) throw std::invalid_argument("page " + path + " is empty");
    if (path.empty() || path.front() != '/') throw std::invalid_argument("a page's path starts with /");
    // emplace leaves an existing page in place; path may be moved from by now, so the message
    // omits it.
    if (!pages_.emplace(std::move(path), std::move(page)).second)
        throw std::invalid_argument("a page is registered twice");
}

// Gives null for an unknown path. The pointer stays valid when further pages are added.
const PageTable::Page* PageTable::find(std::string_view path) const {
    const auto found = pages_.find(path);
    return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace api
