/*
 * Feeds scripted room messages and score data to the table screen and saves what the front end
 * draws as PNG files. Set-up opens a hidden, software-drawn window and seats five players; each
 * test then brings up a panel by chat message or tap and calls save. The checks cover which panels
 * are showing and that a picture has enough colours, not how it looks, so the layout itself has to
 * be judged by eye.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/SdlFrontEnd.h"
#include "table/JokerCardScript.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/PictureColours.h"

namespace {

using namespace resultstest;

// The result panel, score board and split of a six-seat Pool 101 table, drawn by the real front end into
// build/screenshots/<name>-1280x720.png.
class ResultsScreenshot : public ResultsTest {
public:
    void SetUp() override {
        ResultsTest::SetUp();
        // SDL chooses its video driver when video starts, so this must be set before the front end
        // opens; the dummy driver needs no display. The final 0 on the next call keeps an
        // XDG_RUNTIME_DIR that is already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        front = std::make_unique<SdlFrontEnd>(h.engine(), nullptr);
        FrontEndOptions options;
        options.width = 1280;
        options.height = 720;
        options.software = true;
        options.hidden = true;
        front->open(options);
        user->Coin = 1250.55f;
        open();
        seat({{"8", "Ravi"}, {"9", "Mina"}, {"10", "Kiran"}, {"11", "Farah"}});
    }

    void save(const std::string& name) {
        h.frame();
        front->pumpEvents();
        front->step(0);
        const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (name + "-1280x720.png");
        std::filesystem::create_directories(out.parent_path());
        front->savePng(out);
        ASSERT_TRUE(std::filesystem::exists(out));
        // An empty screen would still be written as a file, so the colour count is what catches a
        // picture with nothing drawn on it.
        EXPECT_GE(pictureColours(out), 64u);
    }

    // Flattens groups of card faces into the room's list, with a break before each group but the
    // first. Ids run on across groups: {{1, 2, 3}, {17, 18}} gives ids 1 to 3, a break, then ids 4
    // and 5.
    static json hand(const std::vector<std::vector<int>>& groups) {
        json cards = json::array();
        int id = 1;
        for (const auto& group : groups) {
            if (!cards.empty()) cards.push_back(groupBreak());
            for (const int face : group) cards.push_back(card(face, id++));
        }
        return cards;
    }

    // The scores straddle the table's limit of 101: Kiran's 102 is marked eliminated while Farah's
    // 96 is not. Mina's empty hand covers a row without cards.
    void poolResult() {
        Pellora::JokerCardScript::jokerCard = "31";
        h.chat(result("8", "Ravi", true, 0, 34, hand({{1, 2, 3}, {17, 18, 19, 20}, {40, 41, 42}, {13, 26, 39}})));
        h.chat(result(kMe, "Asha", false, 22, 43, hand({{5, 6, 7}, {44, 45, 31}, {9, 22}, {11, 24, 50}}), "Lost"));
        h.chat(result("9", "Mina", false, 20, 78, json::array(), "Dropped"));
        h.chat(result("10", "Kiran", false, 80, 102, hand({{4, 30, 12}, {8, 21, 34, 47}, {16, 29, 52}}), "Eliminated"));
        h.chat(result("11", "Farah", false, 80, 96, hand({{27, 28}, {33, 46, 3}, {10, 23, 36, 49}, {38, 51}}),
                      "Wrong show"));
        h.chat(json{{"TAG", "RESULT_MESSAGE"}, {"ROOM_MESSAGE", "Next deal starts in 10 seconds"}});
        h.chat(about("SHOW_SPLIT_BUTTON", kMe));
        h.chat(json{{"TAG", "RE_JOIN"}, {"VALUE", "Kiran rejoined the game."}});
    }

    // Built on the harness's engine, which belongs to the base class; derived members are
    // destroyed first, so the front end goes before the engine it uses.
    std::unique_ptr<SdlFrontEnd> front;
};

TEST_F(ResultsScreenshot, APoolResultWithItsControls) {
    poolResult();
    ASSERT_TRUE(shown("ResultPanel/Box/SplitButton"));
    save("ResultPanel");
    h.chat(about("SHOW_REJOIN_BUTTON", kMe, {{"VALUE", "You are out at 102 points. Rejoin for Rs. 10.00?"}}));
    ASSERT_TRUE(shown("rejoinPopUp"));
    save("ResultPanel-rejoin");
}

TEST_F(ResultsScreenshot, TheScoreBoardAfterSeveralRounds) {
    tap("GameBar/DetailBtn");
    const std::vector<std::string> ids = {"7", "8", "9", "10", "11"};
    const std::vector<std::string> names = {"Asha", "Ravi", "Mina", "Kiran", "Farah"};
    const int points[5][5] = {
        {12, 0, 9, 22, 0}, {0, 25, 0, 34, 0}, {40, 18, 20, 0, 0}, {22, 80, 0, 0, 80}, {20, 0, 16, 80, 0}};
    json rounds = json::array();
    // Kept outside the round loop so that each round carries running totals: Asha's 12, 0, 9, 22,
    // 0 become 12, 12, 21, 43, 43.
    int totals[5] = {0, 0, 0, 0, 0};
    for (int r = 0; r < 5; ++r) {
        std::vector<Line> lines;
        for (int p = 0; p < 5; ++p) {
            totals[p] += points[p][r];
            lines.push_back({ids[p], names[p], points[p][r], totals[p], points[p][r] == 0 ? "WINNER" : "Lost"});
        }
        rounds.push_back(round(r + 1, lines));
    }
    rounds.push_back(json{{"round", "6"}, {"joker", "9"}, {"detail", json::array()}});
    answerTableInfo(rounds);
    save("ScoreBoard");
}

TEST_F(ResultsScreenshot, TheSplitOfferAndItsShares) {
    poolResult();
    // The shares in the next message add up to this prize: 171.5 + 150 + 128.5 = 450.
    h.chat(about("REQUEST_FOR_SPLIT", kMe, {{"VALUE", "Ravi asks to split the prize of Rs. 450.00."}}));
    h.chat(
        json{{"TAG", "SPLIT_RESULT"},
             {"FINAL", false},
             {"DATA", json::array({{{"PLAYER_NAME", "Ravi"}, {"PLAYER_TOTAL", "171.5"}, {"PLAYER_ACCEPT", "Asked"}},
                                   {{"PLAYER_NAME", "Asha"}, {"PLAYER_TOTAL", "150"}, {"PLAYER_ACCEPT", "Waiting"}},
                                   {{"PLAYER_NAME", "Farah"}, {"PLAYER_TOTAL", "128.5"}, {"PLAYER_ACCEPT", "Yes"}}})}});
    ASSERT_TRUE(shown("splitResultPanel"));
    ASSERT_TRUE(shown("acceptSplit"));
    save("SplitPanel");
}

}  // namespace
