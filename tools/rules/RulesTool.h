#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

// The rules tool: judges every group of each hand read from a stream with the hand's own rules and
// writes one line per hand, "TYPE:points ... = total", or "error: " and the reason.
class RulesTool {
public:
    // Returns false when the line could not be read; the text is what the tool prints for it.
    static bool judgeLine(std::string_view line, std::string& text);
    // Every line of the input; the exit status: 0, or 1 when any line failed.
    static int run(std::istream& in, std::ostream& out);
};
