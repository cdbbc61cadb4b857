#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace roomtest {

// The table logic's messages: for every TAG the keys the app reads and their wire types.
enum class FieldType {
    Text,
    Integer,
    Amount,
    Flag,
    FaceCode,
    CardFlat,
    CardArray,
    FaceCodeArray,
    PairArray,
    PlayerEntryArray,
    SplitEntryArray
};

struct FieldSpec {
    std::string key;  // unused for CardFlat: the five card keys stand at the top level
    FieldType type;
};

const std::map<std::string, std::vector<FieldSpec>>& serverMessageCatalogue();

// Empty when the message is a known TAG with every field present and typed as listed; otherwise the faults.
std::vector<std::string> conformanceFaults(const nlohmann::json& message);

}  // namespace roomtest
