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

}  // namespace

bool RulesTool::judgeLine(std::string_view line, std::string& text) {
    const HandLineParser::Result hand = HandLineParser::parse(line);
    if (!hand.ok) {
        text = "error: " + hand.error;
        return false;
    }
    // A deque keeps every card in place; the rules read them through pointers.
    std::deque<Pellora::Card> cards;
    std::vector<Pellora::CardSuit> verdicts;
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
