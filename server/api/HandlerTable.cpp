/*
 * Keeps one entry per tag and the set of tags that may send large bodies; allowLargeBody needs the
 * tag added first.
 */
#include "server/api/HandlerTable.h"

#include <stdexcept>

namespace api {

void HandlerTable::add(std::string tag, Entry entry) {
    if (!entry.run) throw std::invalid_argument("handler for " + tag + " is empty");
    // Public and Service entries lose any identity field, so find never returns one for them.
    if (entry.access != Access::User && entry.access != Access::Optional) entry.identityField.clear();
    // The tag may be moved from by the time this throws, so the message does not use it.
    if (!entries_.emplace(std::move(tag), std::move(entry)).second)
        throw std::invalid_argument("a handler is registered twice");
}

const HandlerTable::Entry* HandlerTable::find(std::string_view tag) const {
    const auto found = entries_.find(tag);
    return found == entries_.end() ? nullptr : &found->second;
}

void HandlerTable::allowLargeBody(std::string_view tag) {
    if (!find(tag)) throw std::invalid_argument("a large body is allowed only for a registered operation");
    largeBodies_.emplace(tag);
}

bool HandlerTable::takesLargeBody(std::string_view tag) const { return largeBodies_.find(tag) != largeBodies_.end(); }

}  // namespace api
