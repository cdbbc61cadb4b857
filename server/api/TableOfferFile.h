#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/ApiSettings.h"
#include "server/api/PreRoom.h"
#include "server/api/Storage.h"

namespace api {

// The lobby's table offers as the operator writes them: the offers file (JSON, see
// server/api/table-offers.json) that a new database starts with, and the rules every offer keeps,
// whether it comes from the file or from rummy-api-admin.
class TableOfferFile {
public:
    // The offers of a file's text, in its order; throws SettingsError naming the entry at fault.
    static std::vector<PreRoom> parse(std::string_view text);
    // The offers of offers_file, or the built-in ones when it names none.
    static std::vector<PreRoom> load(const ApiSettings& settings);
    // Writes the offers into a database that never had them; a database that had them keeps its own.
    static void seedOnFirstStart(Storage& storage, const ApiSettings& settings);
    // What is wrong with an offer (a kind the tables do not play, a seat count or price out of range);
    // empty when nothing is.
    static std::string problem(const PreRoom& offer);
    // Rupees with at most two decimals ("0.10", "25") as paise; null for anything else.
    static std::optional<std::int64_t> parseRupees(std::string_view text);

    // The highest stake an offer may have: Rs 1,00,000.
    static constexpr std::int64_t kMaxPricePaise = 10'000'000;

private:
    static std::string_view builtInText();
};

}  // namespace api
