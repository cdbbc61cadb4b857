#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "engine/DataFiles.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "results/ResultsLayout.h"
#include "table/GameScene.h"
#include "tests/support/Harness.h"
#include "tests/support/TemporaryFolder.h"

namespace resultstest {

using json = nlohmann::json;

inline const std::string kCanvas = "GameScene/Canvas/";
inline const std::string kMe = "7";
inline const std::string kTable = "1042";

inline json about(const std::string& tag, const std::string& player, json extra = json::object()) {
    json msg = {{"TAG", tag}, {"PLAYER", player}};
    for (auto& [key, value] : extra.items()) msg[key] = value;
    return msg;
}

inline json seatEntry(const std::string& id, int table, const std::string& name) {
    return {{"PLAYER_ID", id},
            {"TABLE_NUMBER", std::to_string(table)},
            {"PLAYER_STATUS", "1"},
            {"STATUS", "true"},
            {"DISPLAY_NAME", name}};
}

// A card object as the room writes it, and the group break between groups.
inline json card(int face, int id) { return {{"CARD_INDEX", face}, {"INDEX", id}}; }
inline json groupBreak() { return {{"CARD_INDEX", -1}}; }

// The table screen with the results room's panels, as the app builds it, at a 6-seat cash Pool 101 table
// by default; the deal records go to a temporary data folder.
class ResultsTest : public ::testing::Test {
public:
    void SetUp() override {
        engine::Node& records = h.engine().createRoot("Records");
        session = &records.addChild("GameManager").addComponent<GameManager>();
        user = &records.addChild("UserController").addComponent<UserController>();
        h.engine().dontDestroyOnLoad(records);
        user->ConnectionId = kMe;
        user->Name = "Asha";
        session->GameType = 1;
        session->Varient = 3;
        session->VarientType = 101;
        session->NumberofUser = 6;
        h.prefs().SetString(PrefKeys::TABLE_ID, kTable);
        h.engine().provide(std::make_unique<engine::DataFiles>(data.path()));
        Pellora::ResultsLayout::registerScreen(h.engine());
        h.registerScreen("RummyLobby", [](engine::Node&) {});
    }

    void open() {
        h.open("GameScene");
        scene = h.node(kCanvas).getComponent<Pellora::GameScene>();
        ASSERT_NE(scene, nullptr);
        // The table's loading overlay covers the screen until the first deal; these tests start after it.
        if (engine::Node* loading = h.tryNode(kCanvas + "LoadingScreen")) loading->setActive(false);
    }

    // The room's list of who sits where: the local player first, then these (id, name) pairs.
    void seat(const std::vector<std::pair<std::string, std::string>>& others) {
        json entries = json::array({seatEntry(kMe, 1, "Asha")});
        int table = 2;
        for (const auto& [id, name] : others) entries.push_back(seatEntry(id, table++, name));
        h.chat(json{{"TAG", "ROOM_INFO"},
                    {"PLAYER_NAME", "-1"},
                    {"ROOM_ID", kTable},
                    {"ROUND", "1"},
                    {"Verient", std::to_string(session->Varient)},
                    {"VerientType", std::to_string(session->VarientType)},
                    {"GAME_ENTRY", "10"},
                    {"Price", "18"},
                    {"ROOM_DATA", entries}});
        h.frame();
    }

    bool shown(const std::string& name) const { return h.shown(kCanvas + name); }
    std::string text(const std::string& name) const { return h.text(kCanvas + name); }
    void tap(const std::string& name) { h.tap(kCanvas + name); }

    int sent(const std::string& tag) const {
        int n = 0;
        for (const json& m : h.sentMessages())
            if (m.is_object() && m.value("TAG", "") == tag) ++n;
        return n;
    }
    std::vector<std::string> sentTags() const {
        std::vector<std::string> tags;
        for (const json& m : h.sentMessages())
            if (m.is_object()) tags.push_back(m.value("TAG", ""));
        return tags;
    }

    // The live children of a node.
    std::vector<engine::Node*> rowsOf(const std::string& name) const {
        std::vector<engine::Node*> rows;
        for (const auto& row : h.node(kCanvas + name).children())
            if (!row->destroyed()) rows.push_back(row.get());
        return rows;
    }

    // One result of the deal for a player, as the room posts it.
    static json result(const std::string& player, const std::string& name, bool winner, int point, int score,
                       json cards = json::array(), const std::string& state = "Lost") {
        return about("RESULT", player,
                     {{"DISPLAY_NAME", name},
                      {"WINNER", winner ? "true" : "false"},
                      {"VALUE", std::move(cards)},
                      {"POINT", std::to_string(point)},
                      {"SCORE", std::to_string(score)},
                      {"PACK_STATE", state}});
    }

    // Answers the latest "TABLE_INFO" with these rounds.
    void answerTableInfo(const json& rounds) {
        RecordingHttp::Call* call = h.http().lastWithTag("TABLE_INFO");
        ASSERT_NE(call, nullptr);
        h.http().respond(*call, 200, json{{"status", "OK"}, {"message", ""}, {"data", rounds}}.dump());
        h.frame();
    }

    Harness h;
    TemporaryFolder data{"rummy-results"};
    GameManager* session = nullptr;
    UserController* user = nullptr;
    Pellora::GameScene* scene = nullptr;
};

// A round of the score data: players as (id, name, point, score, status).
struct Line {
    std::string id;
    std::string name;
    int point;
    int score;
    std::string status;
};

inline json round(int number, const std::vector<Line>& lines, int joker = 14) {
    json detail = json::array();
    for (const Line& line : lines)
        detail.push_back({{"name", line.name},
                          {"player_id", line.id},
                          {"point", std::to_string(line.point)},
                          {"score", std::to_string(line.score)},
                          {"cards", json::array({card(2, 1), card(3, 2), groupBreak(), card(20, 3)}).dump()},
                          {"status", line.status}});
    return {{"round", std::to_string(number)}, {"joker", std::to_string(joker)}, {"detail", detail}};
}

}  // namespace resultstest
