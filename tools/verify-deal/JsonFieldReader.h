#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

// Reads the fields of a record or summary the way the verifier accepts them: numbers as JSON numbers or
// their decimal text, ids as text or numbers. A field of the wrong shape throws `ShapeError` naming it,
// which the readers turn into their own clear refusal.
class JsonFieldReader {
public:
    class ShapeError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static const nlohmann::json& member(const nlohmann::json& object, const char* key);
    static std::int64_t integerOf(const nlohmann::json& value, const char* key);
    static std::int64_t integerAt(const nlohmann::json& object, const char* key);
    static std::string textOf(const nlohmann::json& value, const char* key);
    static std::string textAt(const nlohmann::json& object, const char* key);
    // A field that describes but decides nothing: any plain value, or absent (then empty).
    static std::string labelAt(const nlohmann::json& object, const char* key);
    static bool flagAt(const nlohmann::json& object, const char* key);
    static const nlohmann::json& arrayAt(const nlohmann::json& object, const char* key);
};
