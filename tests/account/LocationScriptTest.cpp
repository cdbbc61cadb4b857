/*
 * Drives the location check on the login screen against a fake platform and a fake server, moving
 * time by hand. A check waits for location services, starts them, and posts the coordinates once
 * they run; the answer then either raises onLocationFetch or shows the popup. The fixture counts
 * those events, and clears the count after the scene opens.
 */
#include <gtest/gtest.h>

#include "account/LocationScript.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

class LocationScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.open("LoginScene");
        location = h.node("LoginScene/Canvas/Location").getComponent<LocationScript>();
        passed = 0;  // the gate passed once at start
    }
    AccountRun run;
    Harness& h = run.h;
    LocationScript* location = nullptr;
    int passed = 0;
    // Declared after the counter it touches, so it is created later and destroyed earlier than
    // passed.
    engine::Subscription counting = LocationScript::onLocationFetch.subscribe([this] { ++passed; });
};

TEST_F(LocationScriptTest, TheCheckWaitsForLocationServicesThenAsksTheServer) {
    h.platform().locationEnabled = false;
    h.platform().location = engine::LocationStatus::Initializing;
    location->verifyLocation();
    h.advance(3);
    EXPECT_EQ(h.platform().locationStarts, 0);
    h.platform().locationEnabled = true;
    h.advance(1);
    EXPECT_EQ(h.platform().locationStarts, 1);
    h.platform().location = engine::LocationStatus::Running;
    h.advance(1);
    auto* call = h.http().lastWithTag("LOCATION_ALERT");
    ASSERT_NE(call, nullptr);
    // The list is compared in order, and the coordinates go out as text with six decimals.
    EXPECT_EQ(call->fieldNames(), (std::vector<std::string>{"TAG", "lng", "lat"}));
    EXPECT_EQ(call->field("lng"), "72.870000");
    EXPECT_EQ(call->field("lat"), "19.070000");
    EXPECT_EQ(h.text("LoginScene/Canvas/Location/Lat"), "19.070000");
    run.answer("LOCATION_ALERT", envelope("OK"));
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(h.shown("LoginScene/Canvas/Location/PopUpContainer"));
}

TEST_F(LocationScriptTest, ARefusedPlaceShowsThePopupAndAServiceThatNeverStartsGivesUp) {
    location->verifyLocation();
    h.advance(1);
    run.answer("LOCATION_ALERT", envelope("FAILED", json::array(), "Not allowed"));
    EXPECT_TRUE(h.shown("LoginScene/Canvas/Location/PopUpContainer"));
    EXPECT_EQ(passed, 0);

    // Held at Initializing, the service outlasts the start limit, so the check ends by itself. The
    // one call counted below is the refused request above.
    h.platform().location = engine::LocationStatus::Initializing;
    location->verifyLocation();
    h.advance(LocationScript::kStartSeconds + 2);
    EXPECT_FALSE(location->verifying());
    EXPECT_EQ(h.http().calls().size(), 1u);
}

}  // namespace
