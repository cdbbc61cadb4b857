/*
 * Shows the rounds already played at the table and saves their records to a file. The data stays
 * in the score board panel and is read through rounds() whenever it is needed. Opening the panel
 * builds one tab per round and shows round 1; a tab raises onChangeGameRound, which leads to
 * showRound, where the old rows are removed and those of the chosen round are added. Saving is
 * separate and takes in the rounds that carry a usable record, not just the one shown.
 */
#include "results/ResultPanelHistory.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/DataFiles.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"
#include "results/Result_Row.h"
#include "results/RoundTab.h"
#include "results/ScoreBoardPanel.h"
#include "table/TableResultRow.h"

using engine::Debug;
using nlohmann::json;

namespace Pellora {

namespace {
constexpr const char* kNoRounds = "No rounds have been played at this table yet.";

// A round "3" gives 3; an entry that is not an object, or whose number cannot be read, gives -1,
// which matches neither the opening round nor a normal tab.
std::int32_t roundOf(const json& round) {
    if (!round.is_object()) return -1;
    return MessageFields::parseInt32(MessageFields::text(round, "round")).value_or(-1);
}

// The stored record, which may come as an object or as its JSON text.
json recordOf(const json& round) {
    if (!round.is_object()) return nullptr;
    const auto it = round.find("record");
    if (it == round.end()) return nullptr;
    if (it->is_object()) return *it;
    if (it->is_string()) {
        // The last argument turns off exceptions, so broken text yields a discarded value, fails
        // the object test and ends as null like a missing record.
        json parsed = json::parse(it->get_ref<const std::string&>(), nullptr, false);
        if (parsed.is_object()) return parsed;
    }
    return nullptr;
}
}  // namespace

const json& ResultPanelHistory::rounds() const {
    // The function returns a reference, so the empty list has to be static to outlive the call.
    static const json none = json::array();
    if (!scoreBoardPanel || !scoreBoardPanel->ScoreData.is_array()) return none;
    return scoreBoardPanel->ScoreData;
}

void ResultPanelHistory::removeChildren(engine::Node* parent) {
    if (!parent) return;
    std::vector<engine::Node*> children;
    // The pointers are copied first because destroying a child may change the list being walked.
    for (const auto& child : parent->children()) children.push_back(child.get());
    for (engine::Node* child : children) child->destroy();
}

void ResultPanelHistory::OnEnable() {
    Nodes::setShown(InfoPopUp, false);
    Nodes::setText(gameID, "Game ID:" + engine().prefs().GetString(PrefKeys::TABLE_ID));
    listen(RoundTab::onChangeGameRound, [this](std::int32_t round) { showRound(round); });
    // The panel can be opened many times, so old tabs go first or they would pile up.
    removeChildren(TitleContainer);
    float x = 0;
    for (const json& round : rounds()) {
        if (!TitleContainer || !RoundButton) break;
        const std::int32_t number = roundOf(round);
        Debug::Log("data " + std::to_string(number));
        engine::Node& tab = TitleContainer->addChild("Round" + std::to_string(number));
        RoundButton(tab).init(number);
        // Tabs are placed by their order in the data, not by round number: the third one starts at
        // twice kWidth.
        tab.position = {x, 0};
        x += RoundTab::kWidth;
    }
    showRound(1);
}

void ResultPanelHistory::showRound(std::int32_t round) {
    removeChildren(Container);
    Nodes::setText(commitmentText, "");
    Nodes::setText(seedText, "");
    // The picture and proof texts are reset before the search, so a round that is not found does
    // not keep those of the last one.
    if (jokerCard && jokerCard->image()) jokerCard->image()->sprite = "cards/-1";
    Nodes::setShown(emptyText, rounds().empty());
    Nodes::setText(emptyText, kNoRounds);
    for (const json& entry : rounds()) {
        if (roundOf(entry) != round) continue;
        if (jokerCard && jokerCard->image())
            jokerCard->image()->sprite = "cards/" + MessageFields::text(entry, "joker");
        float y = 0;
        const auto detail = entry.find("detail");
        if (detail != entry.end() && detail->is_array())
            for (const json& player : *detail) {
                addRow(player, y);
                // The offset grows for each entry, even one that addRow skips, so the third entry
                // is placed at twice kHeight.
                y += TableResultRow::kHeight;
            }
        showProof(entry);
    }
}

void ResultPanelHistory::addRow(const json& entry, float y) {
    if (!Container || !Cell || !entry.is_object()) return;
    engine::Node& row = Container->addChild("Row" + std::to_string(Container->childCount()));
    Cell(row);
    row.position = {0, y};
    // The row can be filled only after Cell has built it, since Cell is what puts the Result_Row
    // on the node.
    if (auto* script = row.getComponent<Result_Row>()) script->fillFromDetail(entry);
}

void ResultPanelHistory::showProof(const json& round) {
    const std::string commitment = MessageFields::text(round, "commitment");
    const std::string seed = MessageFields::text(round, "seed");
    // A missing value is spelled out, so the player can tell it from a label that failed to fill.
    Nodes::setText(commitmentText, "Deck commitment: " + (commitment.empty() ? std::string("not given") : commitment));
    Nodes::setText(seedText, "Revealed seed: " + (seed.empty() ? std::string("not revealed yet") : seed));
}

// Keeps ASCII letters, digits and "-", so an id cannot bring a folder or another extension into
// the name. "ab/12_c" gives "deal-records-ab12c.jsonl", and an id with nothing left gives
// "deal-records-table.jsonl". The kept part is cut to 64 characters.
std::string ResultPanelHistory::recordFileName(const std::string& table) {
    std::string safe;
    for (const char c : table)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') safe += c;
    if (safe.size() > 64) safe.resize(64);
    return "deal-records-" + (safe.empty() ? std::string("table") : safe) + ".jsonl";
}

// Returns the path of the written file, or an empty string when there was nothing to save or the
// writing failed; a toast tells the player in each case.
std::string ResultPanelHistory::saveDealRecords() {
    std::string lines;
    int count = 0;
    for (const json& round : rounds()) {
        const json record = recordOf(round);
        if (record.is_null()) continue;
        // Without indentation a record fills exactly one line, as the format needs. Invalid UTF-8
        // is replaced instead of throwing, which matters because this loop runs outside the try
        // block.
        lines += record.dump(-1, ' ', false, json::error_handler_t::replace);
        lines += '\n';
        ++count;
    }
    if (count == 0) {
        engine().platform().showToast("No deal records to save yet.");
        return {};
    }
    try {
        const engine::DataFiles* files = engine().findService<engine::DataFiles>();
        // Thrown so that a missing data service takes the same path as a failed write: a log line,
        // a toast and an empty result.
        if (!files) throw std::runtime_error("no data folder");
        const std::string name = recordFileName(engine().prefs().GetString(PrefKeys::TABLE_ID));
        const std::string written = files->write(name, lines).string();
        Debug::Log("deal records saved: " + written);
        engine().platform().showToast(std::to_string(count) + (count == 1 ? " deal record" : " deal records") +
                                      " saved to " + written);
        return written;
    } catch (const std::exception& error) {
        Debug::Log(std::string("deal records not saved: ") + error.what());
        engine().platform().showToast("The deal records could not be saved.");
        return {};
    }
}

void ResultPanelHistory::ShowInfoAboutGame() {
    if (InfoPopUp) {
        InfoPopUp->setActive(true);
        InfoPopUp->setAsLastSibling();
    }
}

void ResultPanelHistory::CloseInfoPopUp() { Nodes::setShown(InfoPopUp, false); }

void ResultPanelHistory::closePanel() { node().setActive(false); }

}  // namespace Pellora
