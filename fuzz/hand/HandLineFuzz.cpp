// Any line a support engineer might paste: the parser must refuse or accept it cleanly, and judging an
// accepted hand must leave every card's rank as it was and keep every count within its cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "hand/Card.h"
#include "hand/CardSuit.h"
#include "hand/GameRules.h"
#include "hand/HandLineParser.h"
#include "hand/HandPoints.h"
#include "tools/rules/RulesTool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string text;
    const bool judged = RulesTool::judgeLine(line, text);
    if (judged == (text.rfind("error: ", 0) == 0)) std::abort();

    const auto hand = HandLineParser::parse(line);
    if (!hand.ok) return 0;
    std::deque<Pellora::Card> cards;
    std::vector<Pellora::CardSuit> verdicts;
    for (const auto& group : hand.groups) {
        std::vector<Pellora::Card*> members;
        for (const CardSet& record : group) {
            auto& card = cards.emplace_back();
            card.assignCard(record.index, record.ID, record.rank, record.suit, record.joker);
            members.push_back(&card);
        }
        const auto verdict = Pellora::GameRules::GroupValidation(members);
        if (verdict.getPoint() < 0 || verdict.getPoint() > Pellora::GameRules::kPointCap) std::abort();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i]->Number != group[i].rank) std::abort();
        verdicts.push_back(verdict);
    }
    const auto total = Pellora::HandPoints::total(verdicts);
    if (total < 0 || total > Pellora::HandPoints::kCap) std::abort();
    return 0;
}
