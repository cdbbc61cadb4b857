/*
 * Reads a hand written as text, such as "AD 2D 3D | 10S 5H*", into groups of cards. parse cuts the
 * line into tokens at blanks and bars, and parseCard turns each token into rank, suit, face index
 * and joker flag. The first bad token, a card too many or a line without cards ends the parse with
 * a message and no groups.
 */
#include "hand/HandLineParser.h"

#include <cctype>
#include <cstdio>

#include "link/FaceCode.h"

namespace {

constexpr std::size_t kShownTokenLength = 24;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The cast matters because toupper is undefined for negative values, which a plain char can hold
// for bytes above 127.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Suits start at 1 because parseCard gives suit 0 to "PJ"; -1 marks an unknown letter.
int suitOf(char letter) {
    switch (upper(letter)) {
        case 'D':
            return 1;
        case 'H':
            return 2;
        case 'C':
            return 3;
        case 'S':
            return 4;
        default:
            return -1;
    }
}

int rankOf(std::string_view text) {
    if (text.size() == 1) {
        switch (upper(text[0])) {
            case 'A':
                return 1;
            case 'J':
                return 11;
            case 'Q':
                return 12;
            case 'K':
                return 13;
            default:
                break;
        }
        if (text[0] >= '2' && text[0] <= '9') return text[0] - '0';
    }
    if (text == "10") return 10;
    return -1;
}

}  // namespace

// Makes a token fit for a message: bytes outside printable ASCII become escapes, so byte 0xC3
// shows as \xc3. The limit counts input bytes, so the escaped text can be up to four times as
// long.
std::string HandLineParser::shown(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size() && i < kShownTokenLength; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (token.size() > kShownTokenLength) out += "...";
    return out;
}

bool HandLineParser::parseCard(std::string_view token, CardSet& card) {
    bool joker = false;
    // The star alone sets the flag: "5H*" is rank 5, suit 2 and a joker, and "PJ" without a star
    // is not flagged.
    if (!token.empty() && token.back() == '*') {
        joker = true;
        token.remove_suffix(1);
    }
    if (token.size() == 2 && upper(token[0]) == 'P' && upper(token[1]) == 'J') {
        card.rank = 0;
        card.suit = 0;
    } else {
        // Catches what is left of "" or "*" before back() would read an empty view.
        if (token.size() < 2) return false;
        const int suit = suitOf(token.back());
        const int rank = rankOf(token.substr(0, token.size() - 1));
        // The card is written only after both parts are known, so a failed token leaves it
        // unchanged.
        if (suit < 0 || rank < 0) return false;
        card.rank = rank;
        card.suit = suit;
    }
    card.index = FaceCode::of(card.rank, card.suit);
    card.joker = joker;
    return true;
}

HandLineParser::Result HandLineParser::parse(std::string_view line) {
    Result result;
    result.groups.emplace_back();
    std::size_t cards = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '|') {
            // Each bar opens a group even if nothing follows, so "AD || 2D" gives three groups
            // with the middle one empty.
            result.groups.emplace_back();
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end]) && line[end] != '|') ++end;
        const std::string_view token = line.substr(i, end - i);
        CardSet card;
        if (!parseCard(token, card)) {
            result.error = "cannot read card \"" + shown(token) + "\"";
            result.groups.clear();
            return result;
        }
        if (++cards > kMaxCards) {
            result.error = "more than " + std::to_string(kMaxCards) + " cards";
            result.groups.clear();
            return result;
        }
        // IDs run from 1 across the whole line and do not restart at a bar: "AD 2D | 3D" gets 1, 2
        // and 3.
        card.ID = static_cast<std::int32_t>(cards);
        result.groups.back().push_back(card);
        i = end;
    }
    if (cards == 0) {
        result.error = "no cards";
        result.groups.clear();
        return result;
    }
    result.ok = true;
    return result;
}
