/*
 * Each input line becomes one line of output text by one of two routes. judgeLine keeps the groups
 * as written and has the game's rules judge them, while bestLine pools the cards and lets the
 * solver group them afresh. run and runBest drive these over a stream, print the text whether it
 * is a result or an error, and carry on after a bad line. Nothing is kept between lines except the
 * exit status and the string buffers, which are overwritten each time.
 */
#include "tools/rules/RulesTool.h"

#include <deque>
#include <istream>
#include <ostream>
#include <vector>

#include "hand/Card.h"
#include "hand/CardSuit.h"
#include "hand/GameRules.h"
#include "hand/HandLineParser.h"
#include "hand/HandPoints.h"
#include "hand/HandSolver.h"
#include "link/FaceCode.h"

namespace {

const char* typeName(std::int32_t type) {
    switch (type) {
        case Pellora::CardSuit::PURE:
            return "PURE";
        case Pellora::CardSuit::IMPURE:
            return "IMPURE";
        case Pellora::CardSuit::SET:
            return "SET";
        default:
            return "INVALID";
    }
}

// A card as the tool reads it back: "QH", "10D", "PJ", with "*" on a joker.
std::string cardName(std::int32_t face, std::int32_t wildRank) {
    // Both tables are indexed directly by the decoded rank and suit, so slot 0 is filler: rank 12
    // with suit 2 gives "QH". There is no bounds check, so ranks must stay within 0..13 and suits
    // within 0..4.
    static constexpr const char* kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static constexpr char kSuits[] = {' ', 'D', 'H', 'C', 'S'};
    if (face == FaceCode::kPrintedJoker) return "PJ*";
    const std::int32_t rank = FaceCode::rankOf(face);
    std::string name = kRanks[rank];
    name += kSuits[FaceCode::suitOf(face)];
    if (rank == wildRank) name += '*';
    return name;
}

void appendCards(std::string& text, const std::vector<std::int32_t>& faces, const std::vector<std::int32_t>& positions,
                 std::int32_t wildRank) {
    // The positions index into faces and are not faces themselves, so two equal cards in a hand
    // stay distinct.
    for (std::int32_t p : positions) text += ' ' + cardName(faces[static_cast<std::size_t>(p)], wildRank);
}

}  // namespace

std::int32_t RulesTool::parseRank(std::string_view text) {
    if (text == "A" || text == "a") return 1;
    if (text == "J" || text == "j") return 11;
    if (text == "Q" || text == "q") return 12;
    if (text == "K" || text == "k") return 13;
    // At most two characters get through, so the sum below cannot exceed 99 or overflow.
    if (text.empty() || text.size() > 2) return 0;
    std::int32_t rank = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        rank = rank * 10 + (c - '0');
    }
    // "12" builds 1, then 1 * 10 + 2 = 12, and passes; "14" is all digits but falls out of range
    // and gives 0. A leading zero is accepted, so "07" is 7.
    return rank >= 1 && rank <= 13 ? rank : 0;
}

bool RulesTool::bestLine(std::string_view line, std::int32_t wildRank, std::string& text) {
    const HandLineParser::Result hand = HandLineParser::parse(line);
    if (!hand.ok) {
        text = "error: " + hand.error;
        return false;
    }
    // The solver answers with positions in this list, so its order must not change before the text
    // is written. Only the face is taken from each record; a joker mark in the line is dropped,
    // because wildRank decides the jokers here.
    std::vector<std::int32_t> faces;
    for (const auto& group : hand.groups)
        for (const CardSet& record : group) faces.push_back(record.index);
    if (faces.size() > 14) {
        text = "error: a hand holds at most 14 cards, not " + std::to_string(faces.size());
        return false;
    }
    const Pellora::HandSolver::Arrangement best = Pellora::HandSolver::best(faces, wildRank);
    text.clear();
    // groups and kinds run in parallel: kinds[g] is the type of groups[g].
    for (std::size_t g = 0; g < best.groups.size(); ++g) {
        if (!text.empty()) text += " | ";
        text += typeName(best.kinds[g]);
        appendCards(text, faces, best.groups[g], wildRank);
    }
    if (!best.ungrouped.empty()) {
        // When the solver forms no group, OUT opens the line and needs no separator.
        if (!text.empty()) text += " | ";
        text += "OUT";
        appendCards(text, faces, best.ungrouped, wildRank);
    }
    text += " = " + std::to_string(best.points);
    if (best.declarable) text += ", declarable";
    return true;
}

int RulesTool::runBest(std::istream& in, std::ostream& out, std::int32_t wildRank) {
    int status = 0;
    std::string line;
    std::string text;
    while (std::getline(in, line)) {
        // One failed line sets the status for the whole run, and later good lines do not reset it.
        if (!bestLine(line, wildRank, text)) status = 1;
        out << text << '\n';
    }
    out.flush();
    return status;
}

bool RulesTool::judgeLine(std::string_view line, std::string& text) {
    const HandLineParser::Result hand = HandLineParser::parse(line);
    if (!hand.ok) {
        text = "error: " + hand.error;
        return false;
    }
    // A deque keeps every card in place; the rules read them through pointers.
    std::deque<Pellora::Card> cards;
    std::vector<Pellora::CardSuit> verdicts;
    // The caller passes the same string for every line, and the separator test below relies on it
    // starting empty.
    text.clear();
    for (const auto& group : hand.groups) {
        std::vector<Pellora::Card*> members;
        for (const CardSet& record : group) {
            Pellora::Card& card = cards.emplace_back();
            card.assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
            members.push_back(&card);
        }
        const Pellora::CardSuit verdict = Pellora::GameRules::GroupValidation(members);
        verdicts.push_back(verdict);
        if (!text.empty()) text += ' ';
        text += typeName(verdict.getType());
        text += ':';
        text += std::to_string(verdict.getPoint());
    }
    // The total is worked out from all the verdicts together, not by adding up the points printed
    // above.
    text += " = " + std::to_string(Pellora::HandPoints::total(verdicts));
    return true;
}

int RulesTool::run(std::istream& in, std::ostream& out) {
    int status = 0;
    std::string line;
    std::string text;
    while (std::getline(in, line)) {
        if (!judgeLine(line, text)) status = 1;
        out << text << '\n';
    }
    out.flush();
    return status;
}
