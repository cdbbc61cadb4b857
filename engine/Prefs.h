#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Stored preferences: small typed values under text keys. Reading a key with the wrong type, or a
// missing key, gives the default. Subclasses decide where the values live (memory, a file).
class Prefs {
public:
    using Value = std::variant<int, float, std::string>;

    virtual ~Prefs() = default;

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }

    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes pending changes now; stores that write on every change do nothing here.
    virtual void Save() {}

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

protected:
    // Called after every change, with the whole table.
    virtual void changed() {}
    std::map<std::string, Value, std::less<>> values_;

private:
    void set(const std::string& key, Value value);
};

}  // namespace engine
