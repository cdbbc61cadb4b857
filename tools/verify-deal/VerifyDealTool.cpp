#include "tools/verify-deal/VerifyDealTool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "tools/verify-deal/DealRecord.h"
#include "tools/verify-deal/DealVerifier.h"
#include "tools/verify-deal/GameRecount.h"
#include "tools/verify-deal/GameSummary.h"

namespace {

using nlohmann::json;

// True for an empty line too, as all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative char values, which UTF-8 bytes can be.
bool blank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Parses without exceptions; false when the text is not one JSON value.
bool parseJson(const std::string& text, json& value) {
    // The false turns exceptions off, so bad text gives a discarded value. Anything but whitespace
    // after the first value also fails, which is what sends a text of several records to the
    // line-by-line path.
    value = json::parse(text, nullptr, false);
    return !value.is_discarded();
}

// What one input holds: the deal records of games of several deals and the games' summaries, kept for
// the recount once every record has been read.
struct Games {
    std::map<std::string, std::vector<DealRecord>> deals;  // by game id
    std::map<std::string, GameSummary> summaries;
};

bool ofLongerGame(const DealRecord& record) {
    return !record.gameId.empty() && (record.variant == "2" || record.variant == "3");
}

int readSummary(const json& value, const std::string& where, Games& games, std::ostream& out) {
    GameSummary summary;
    std::string error;
    if (!GameSummary::read(value, summary, error)) {
        out << "error: " << (summary.gameId.empty() ? where : summary.gameId) << ": not a game summary: " << error
            << '\n';
        return VerifyDealTool::kUnreadable;
    }
    if (!games.summaries.emplace(summary.gameId, summary).second) {
        out << "error: " << summary.gameId << ": the game has two summaries\n";
        return VerifyDealTool::kFaultFound;
    }
    return VerifyDealTool::kAllGood;
}

int verifyValue(const json& value, const std::string& where, Games& games, std::ostream& out) {
    if (GameSummary::isSummary(value)) return readSummary(value, where, games, out);
    DealRecord record;
    std::string error;
    if (!DealRecord::read(value, record, error)) {
        const std::string name = record.dealId.empty() ? where : record.dealId;
        out << "error: " << name << ": not a deal record: " << error << '\n';
        return VerifyDealTool::kUnreadable;
    }
    const std::vector<std::string> faults = DealVerifier::check(record);
    const std::string dealId = record.dealId;
    for (const std::string& fault : faults) out << "error: " << dealId << ": " << fault << '\n';
    if (ofLongerGame(record)) games.deals[record.gameId].push_back(std::move(record));
    if (!faults.empty()) return VerifyDealTool::kFaultFound;
    out << "ok " << dealId << '\n';
    return VerifyDealTool::kAllGood;
}

// Every game with a summary, and every game of several deals seen without one, recounted from its deals.
int recountGames(const Games& games, const GameRecount::Options& options, std::ostream& out) {
    std::set<std::string> ids;
    for (const auto& [id, deals] : games.deals) ids.insert(id);
    for (const auto& [id, summary] : games.summaries) ids.insert(id);
    int status = VerifyDealTool::kAllGood;
    for (const auto& id : ids) {
        std::vector<const DealRecord*> deals;
        if (const auto found = games.deals.find(id); found != games.deals.end())
            for (const auto& deal : found->second) deals.push_back(&deal);
        const auto summary = games.summaries.find(id);
        // Without its summary a game is recounted only from its first round on: a deal from the middle
        // of a game (a single record checked on its own) does not say what the scores started from.
        const bool fromStart =
            std::any_of(deals.begin(), deals.end(), [](const DealRecord* d) { return d->round == 1; });
        if (summary == games.summaries.end() && !fromStart) {
            out << "note: game " << id << " is not recounted: its first round is not among the records\n";
            continue;
        }
        const auto faults =
            GameRecount::check(summary == games.summaries.end() ? nullptr : &summary->second, deals, options);
        for (const auto& fault : faults) out << "error: " << id << ": " << fault << '\n';
        if (!faults.empty()) {
            status = VerifyDealTool::kFaultFound;
            continue;
        }
        out << "ok game " << id << (summary == games.summaries.end() ? " (no summary)" : "") << '\n';
    }
    return status;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}

// Reads and checks every record of the text, keeping what the games' recount needs.
int readText(const std::string& text, const std::string& source, Games& games, std::ostream& out) {
    json whole;
    if (parseJson(text, whole)) return verifyValue(whole, source, games, out);
    const std::vector<std::string> lines = linesOf(text);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !blank(l); });
    json value;
    // Neither one record nor a first line that is one: report the text as a whole, not every line of it.
    // A text of one line is that line, already read and refused as a whole.
    const bool oneLine = text.find('\n') == std::string::npos;
    if (first == lines.end() || oneLine || !parseJson(*first, value)) {
        out << "error: " << source << ": " << (first == lines.end() ? "no deal record" : "not JSON") << '\n';
        return VerifyDealTool::kUnreadable;
    }
    int status = VerifyDealTool::kAllGood;
    const auto firstIndex = static_cast<std::size_t>(first - lines.begin());
    for (std::size_t i = firstIndex; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        const std::string where = source + " line " + std::to_string(i + 1);
        // The first line was read above; the others are read here.
        if (i != firstIndex && !parseJson(lines[i], value)) {
            out << "error: " << where << ": not JSON\n";
            status = std::max(status, VerifyDealTool::kUnreadable);
            continue;
        }
        status = std::max(status, verifyValue(value, where, games, out));
    }
    return status;
}

}  // namespace

int VerifyDealTool::verifyText(const std::string& text, const std::string& source, std::ostream& out) {
    return verifyText(text, source, Options{}, out);
}

int VerifyDealTool::verifyText(const std::string& text, const std::string& source, const Options& options,
                               std::ostream& out) {
    Games games;
    const int status = readText(text, source, games, out);
    return std::max(status, recountGames(games, GameRecount::Options{options.feePercent}, out));
}

int VerifyDealTool::verifyInput(const std::string& path, std::istream& in, std::ostream& out) {
    return verifyInput(path, in, Options{}, out);
}

int VerifyDealTool::verifyInput(const std::string& path, std::istream& in, const Options& options, std::ostream& out) {
    if (path == "-") {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return verifyText(text, "standard input", options, out);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out << "error: " << path << ": cannot be read: " << std::strerror(errno) << '\n';
        return kUnreadable;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        out << "error: " << path << ": reading failed\n";
        return kUnreadable;
    }
    return verifyText(text, path, options, out);
}
