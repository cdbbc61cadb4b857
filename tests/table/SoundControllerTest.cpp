/*
 * Runs the table's sound player inside a test harness and checks which clips each chat message
 * makes it play or stop. The fixture opens a screen with a user and the sound player, signs the
 * user in as "77" and turns sound on, so each test starts from an audible table. Messages go in
 * through the harness chat, and the harness audio records, played and stopped, are what the tests
 * read back. Those records pile up, so they have to be cleared before each message whose effect is
 * measured.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "table/SoundController.h"
#include "tests/support/Harness.h"

using json = nlohmann::json;

namespace {

constexpr const char* kMe = "77";
constexpr const char* kOther = "88";

// A table screen holding only the sound player, the way the table's layout attaches it, with the
// signed-in user whose moves it plays.
class SoundControllerTest : public ::testing::Test {
protected:
    // The screen is registered before it is opened, and the user id is set only after opening,
    // because the UserController is created by the screen's builder.
    void SetUp() override {
        h.registerScreen("GameScene", [](engine::Node& root) {
            root.addChild("User").addComponent<UserController>();
            Pellora::SoundController::attachTo(root);
        });
        h.open("GameScene");
        UserController::getInstance()->ConnectionId = kMe;
        h.prefs().SetInt(PrefKeys::SOUND, 1);
    }

    // What one message played, starting from a clean record.
    std::vector<std::string> playedFor(const json& message) {
        // Clearing both lists also lets a caller read h.audio().stopped afterwards and see just
        // what this message stopped.
        h.audio().played.clear();
        h.audio().stopped.clear();
        h.chat(message);
        return h.audio().played;
    }

    Harness h;
};

struct Case {
    const char* tag;
    const char* player;
    const char* clip;  // empty: nothing plays
};

TEST_F(SoundControllerTest, EachMessagePlaysItsClipForTheRightPlayer) {
    const std::vector<Case> cases = {
        {"TURN", kMe, "ClockSound"},
        {"TURN", kOther, "ClockSound"},
        {"YOUR_DEAL_CARD", kMe, "pickSound"},
        {"YOUR_DEAL_CARD", kOther, ""},
        {"YOUR_NEW_CARD", kMe, "pickSound"},
        {"YOUR_NEW_CARD", kOther, ""},
        {"MY_CARD", kMe, "dropSound"},
        {"MY_CARD", kOther, ""},
        {"PACK_PLAYER", kMe, "dropSound"},
        {"PACK_PLAYER", kOther, ""},
        {"CARDS_INFO", kMe, "CardSound"},
        {"CARDS_INFO", kOther, ""},
        {"CARDS", kMe, "CardSound"},
        {"CARDS", kOther, ""},
        {"TIME", kMe, ""},
        {"START_DEAL", kMe, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> played = playedFor({{"TAG", c.tag}, {"PLAYER", c.player}});
        // An empty clip has to become an empty list, since a list holding one empty string would
        // not equal a record with no entries.
        const std::vector<std::string> expected =
            std::string(c.clip).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.clip};
        EXPECT_EQ(played, expected) << c.tag << " for player " << c.player;
    }
}

TEST_F(SoundControllerTest, EverySoundEventStopsWhatIsPlayingFirst) {
    playedFor({{"TAG", "YOUR_NEW_CARD"}, {"PLAYER", kMe}});
    EXPECT_EQ(h.audio().stopped, std::vector<std::string>{"*"});
    playedFor({{"TAG", "MY_CARD"}, {"PLAYER", kOther}});
    EXPECT_TRUE(h.audio().stopped.empty()) << "another player's discard is no sound event at all";
}

TEST_F(SoundControllerTest, SoundOffStillStopsButPlaysNothing) {
    // Only 1 counts as on: the value 2 is here so that a plain nonzero test of the setting would
    // fail.
    for (const int setting : {0, 2}) {
        h.prefs().SetInt(PrefKeys::SOUND, setting);
        EXPECT_TRUE(playedFor({{"TAG", "TURN"}, {"PLAYER", kOther}}).empty()) << "SOUND " << setting;
        EXPECT_EQ(h.audio().stopped, std::vector<std::string>{"*"}) << "a turn still cuts off a playing sound";
    }
    // Deleting the key differs from storing 0, as it makes the player fall back on its default.
    h.prefs().DeleteKey(PrefKeys::SOUND);
    EXPECT_TRUE(playedFor({{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}}).empty()) << "a never stored SOUND is off";
    h.prefs().SetInt(PrefKeys::SOUND, 1);
    EXPECT_EQ(playedFor({{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}}), std::vector<std::string>{"CardSound"})
        << "the switch takes effect at the next event";
}

TEST_F(SoundControllerTest, TheSeatTimersLastSecondsPlayTheClock) {
    h.audio().played.clear();
    // The clock is called directly, without a chat message, and still obeys the SOUND setting.
    Pellora::GameController::clockPlay();
    EXPECT_EQ(h.audio().played, std::vector<std::string>{"ClockSound"});
    h.prefs().SetInt(PrefKeys::SOUND, 0);
    h.audio().played.clear();
    Pellora::GameController::clockPlay();
    EXPECT_TRUE(h.audio().played.empty());
}

TEST_F(SoundControllerTest, UnreadableMessagesAreIgnored) {
    // The texts cover plain non-JSON, JSON that is not an object, a missing TAG, a missing PLAYER
    // and JSON cut off midway. None may even stop a sound, unlike the sound-off case.
    for (const char* text : {"not json", "[1,2]", R"({"PLAYER":"77"})", R"({"TAG":"MY_CARD"})", "{\"TAG\":"}) {
        h.audio().played.clear();
        h.audio().stopped.clear();
        h.chat(text);
        EXPECT_TRUE(h.audio().played.empty()) << text;
        EXPECT_TRUE(h.audio().stopped.empty()) << text;
    }
}

TEST_F(SoundControllerTest, SilentOnceTheTableScreenIsGone) {
    // Opening another screen replaces the table, after which a TURN that would have played the
    // clock must reach no player.
    h.registerScreen("RummyLobby", [](engine::Node&) {});
    h.open("RummyLobby");
    EXPECT_TRUE(playedFor({{"TAG", "TURN"}, {"PLAYER", kMe}}).empty());
}

}  // namespace
