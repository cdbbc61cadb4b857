/*
 * Typed reads over an in-memory table, and writes that report to the changed() hook. The setters
 * all go through set(), which drops a write equal to the stored value; the deletes likewise stay
 * silent when there was nothing to remove.
 */
#include "engine/Prefs.h"

namespace engine {

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Numbers are not converted: a key stored by SetInt gives the fallback here.
    if (const auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

void Prefs::set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Variants compare type before value, so SetFloat(key, 1) over a stored int 1 still replaces
    // it and reports a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    changed();
}

void Prefs::SetString(const std::string& key, std::string value) { set(key, std::move(value)); }
void Prefs::SetInt(const std::string& key, int value) { set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { set(key, value); }

void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) changed();
}

void Prefs::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

}  // namespace engine
