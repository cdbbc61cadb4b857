#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "link/CardSet.h"

// Reads one hand as support staff write it: groups separated by "|", cards by spaces. A card is a rank
// (A, 2..10, J, Q, K) and a suit letter (D, H, C, S), or PJ for a printed joker; a trailing "*" marks
// the card as a joker of the deal. Letters may be written in either case.
class HandLineParser {
public:
    // The rules compare every pair of a group's cards, so a line is kept to a sane number of cards.
    static constexpr std::size_t kMaxCards = 64;

    struct Result {
        bool ok = false;
        std::string error;
        std::vector<std::vector<CardSet>> groups;
    };

    static Result parse(std::string_view line);

private:
    static bool parseCard(std::string_view token, CardSet& card);
    // The token as it may be shown back: printable ASCII kept, anything else escaped, long ones cut.
    static std::string shown(std::string_view token);
};
