#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// The deal verifier's command: reads deal records from a text (one record, or one record a line),
// verifies each and prints "ok DEALID" or one "error: ..." line per fault. Then it recounts every Pool or
// Deals game the text holds from its deal records (against the game's summary when the text has it) and
// prints "ok game GAMEID" or its faults.
class VerifyDealTool {
public:
    struct Options {
        std::optional<std::int64_t> feePercent;  // checks each game's fee against the table's setting
    };

    static constexpr int kAllGood = 0;
    static constexpr int kFaultFound = 1;
    static constexpr int kUnreadable = 2;

    // `source` names the input in errors about the text itself. Returns the exit status: 0 when every
    // record holds up, 1 when a record has a fault, 2 when some input is not a deal record at all.
    static int verifyText(const std::string& text, const std::string& source, std::ostream& out);
    static int verifyText(const std::string& text, const std::string& source, const Options& options,
                          std::ostream& out);
    // A file path, or "-" for the stream `in`; a file that cannot be read gives status 2.
    static int verifyInput(const std::string& path, std::istream& in, std::ostream& out);
    static int verifyInput(const std::string& path, std::istream& in, const Options& options, std::ostream& out);
};
