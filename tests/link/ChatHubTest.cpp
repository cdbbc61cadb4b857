/*
 * Sends chat texts through the hub to three identical components and checks what each one hears.
 * Every text becomes one message object that is handed to all active subscribers in turn. A
 * handler that fails on a field must not keep the text from the others. Subscriptions follow the
 * active state of the component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/GameController.h"
#include "link/MessageFields.h"
#include "tests/support/Harness.h"

using Pellora::GameController;

namespace {

// A room-message handler as the table's components write them: it knows one tag and reads one number.
class TurnWatcher : public engine::Component {
public:
    // Listens from OnEnable, so the subscription is made again each time the node becomes active.
    void OnEnable() override {
        listen(GameController::onRecivedMassage, [this](const std::string&, const ChatMessage& message) {
            // Recorded before any check, so seen also counts texts that the handler goes on to
            // ignore.
            seen.push_back(&message);
            const nlohmann::json* m = message.object();
            if (!m || message.tag() != "TURN") return;
            // A missing or unreadable TIME ends the handler here, and nothing is added to times.
            times.push_back(MessageFields::int32(*m, "TIME"));
        });
    }
    // Kept only to compare addresses. Nothing here keeps the messages alive, so do not dereference
    // these later.
    std::vector<const ChatMessage*> seen;
    std::vector<int> times;
};

class ChatHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.registerScreen("Table", [](engine::Node& root) {
            for (const char* name : {"A", "B", "C"}) root.addChild(name).addComponent<TurnWatcher>();
        });
        h.open("Table");
        for (const char* name : {"A", "B", "C"})
            watchers.push_back(h.node(std::string("Table/") + name).getComponent<TurnWatcher>());
    }
    Harness h;
    std::vector<TurnWatcher*> watchers;
};

TEST_F(ChatHubTest, EverySubscriberGetsTheSameMessageParsedOnce) {
    h.chat(R"({"TAG":"TURN","PLAYER":"7","TIME":"30"})");
    const ChatMessage* shared = watchers[0]->seen.at(0);
    for (TurnWatcher* w : watchers) {
        ASSERT_EQ(w->seen.size(), 1u);
        EXPECT_EQ(w->seen[0], shared) << "one message object is shared, so its parse is shared";
        EXPECT_EQ(w->times, std::vector<int>{30});
    }
}

TEST_F(ChatHubTest, BadInputIsIgnoredOrAbandonedAndTheRestOfTheSubscribersStillRun) {
    // The length is given because the text holds a zero byte. Without it the string would end
    // after the first comma.
    const std::string nul("{\"TAG\":\"TURN\",\0\"TIME\":\"1\"}", 26);
    // About a million digits, far beyond what an int can hold, so the field must be refused and
    // not wrapped.
    const std::string huge = R"({"TAG":"TURN","TIME":")" + std::string(1 << 20, '9') + "\"}";
    for (const std::string& text : {std::string("not json"), std::string("[1,2]"), std::string(R"({"TAG":"TURN"})"),
                                    std::string(R"({"TAG":"TURN","TIME":"abc"})"), nul, huge,
                                    std::string(R"({"TAG":"UNKNOWN","TIME":"5"})"), std::string(1 << 20, '[')})
        h.chat(text);
    h.chat(R"({"TAG":"TURN","TIME":13})");
    for (TurnWatcher* w : watchers) {
        // Eight unusable texts and one good one make 9, while only the last adds a time.
        EXPECT_EQ(w->seen.size(), 9u) << "every subscriber saw every text";
        EXPECT_EQ(w->times, std::vector<int>{13});
    }
    EXPECT_TRUE(h.log().contains("TIME is not an integer")) << "a failed handler is logged";
}

TEST_F(ChatHubTest, AnInactiveComponentHearsNothingAndHearsOnceWhenActiveAgain) {
    h.node("Table/B").setActive(false);
    h.chat(R"({"TAG":"TURN","TIME":"1"})");
    h.node("Table/B").setActive(true);
    h.chat(R"({"TAG":"TURN","TIME":"2"})");
    EXPECT_EQ(watchers[1]->times, std::vector<int>{2});
    EXPECT_EQ(watchers[0]->times, (std::vector<int>{1, 2}));
    // B subscribed twice in all, but its first subscription ended when it went inactive, so the
    // count is back at three and not four.
    EXPECT_EQ(GameController::onRecivedMassage.subscriberCount(), 3u);
}

TEST(EventHubTest, RaisingWithoutSubscribersDoesNothing) {
    Harness h;
    GameController::resetPlayer();
    // No screen is open, so no component listens, and even the log must stay empty.
    GameController::chatRecived("server", R"({"TAG":"TURN"})");
    EXPECT_TRUE(h.log().lines.empty());
}

}  // namespace
