#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// The rules tool: judges every group of each hand read from a stream with the hand's own rules and
// writes one line per hand, "TYPE:points ... = total", or "error: " and the reason. With a wild rank it
// prints instead the best arrangement of each hand, as the hand solver finds it.
class RulesTool {
public:
    // The best arrangement of the hand's cards (groups in the line are ignored): "TYPE cards | ... |
    // OUT cards = points", with ", declarable" when it can be declared. Jokers are the printed jokers and
    // the cards of the wild rank; they are written with a "*".
    static bool bestLine(std::string_view line, std::int32_t wildRank, std::string& text);
    // Every line of the input through bestLine; the exit status as for run.
    static int runBest(std::istream& in, std::ostream& out, std::int32_t wildRank);
    // A wild rank as written on the command line: 1..13 or A, J, Q, K; 0 when it is not one.
    static std::int32_t parseRank(std::string_view text);

    // Returns false when the line could not be read; the text is what the tool prints for it.
    static bool judgeLine(std::string_view line, std::string& text);
    // Every line of the input; the exit status: 0, or 1 when any line failed.
    static int run(std::istream& in, std::ostream& out);
};
