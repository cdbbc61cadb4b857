// libFuzzer target for the score board's reading of stored deal records, which the room server writes and
// which may come from any version of it: any JSON object gives a round entry whose round, joker and every
// player value are texts and whose cards text is a JSON array. Nothing may escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/api/ScoreRound.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) return 0;
    const auto entry = api::ScoreRound::build(std::move(record), "deal", 1);
    check(entry["round"].is_string() && entry["joker"].is_string() && entry["detail"].is_array());
    for (const auto& row : entry["detail"]) {
        for (const auto& [key, value] : row.items()) check(value.is_string());
        check(nlohmann::json::parse(row["cards"].get<std::string>(), nullptr, false).is_array());
    }
    return 0;
}
