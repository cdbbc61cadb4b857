/*
 * Parses a response body once and reads the envelope's parts from the kept JSON; where data is
 * missing, data() and record() return references to shared constants.
 */
#include "account/WebAnswer.h"

#include "link/MessageFields.h"

namespace {

const nlohmann::json& emptyObject() {
    // Static, so the returned reference stays valid after the call.
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

const nlohmann::json& nullValue() {
    static const nlohmann::json none;
    return none;
}

}  // namespace

std::optional<WebAnswer> WebAnswer::parse(std::string_view body) {
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    auto root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    return WebAnswer(std::move(root));
}

bool WebAnswer::isOk() const {
    const auto found = root_.find("status");
    return found != root_.end() && found->is_string() && found->get_ref<const std::string&>() == OK;
}

std::string WebAnswer::message() const { return MessageFields::text(root_, "message"); }

const nlohmann::json& WebAnswer::data() const {
    const auto found = root_.find("data");
    return found == root_.end() ? nullValue() : *found;
}

const nlohmann::json& WebAnswer::record() const {
    const auto& payload = data();
    // An object under "data", or [], gives the empty object; [a, b] gives a.
    if (payload.is_array() && !payload.empty()) return payload.front();
    return emptyObject();
}
