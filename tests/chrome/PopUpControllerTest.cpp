/*
 * Checks that one message pop-up serves the whole app: a later message replaces the earlier one,
 * and the pop-up outlives a change of screen. Messages go in through the shared instance and are
 * read back through the harness.
 */
#include <gtest/gtest.h>

#include "chrome/MessagePopUpLayout.h"
#include "chrome/PopUpController.h"
#include "tests/support/Harness.h"

namespace {

class PopUpControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both screens build a pop-up of their own, so opening the second one creates the
        // duplicate that the last test is about.
        for (const char* screen : {"First", "Second"})
            h.registerScreen(screen, [](engine::Node& root) { MessagePopUpLayout::build(root); });
        h.open("First");
    }
    Harness h;
};

TEST_F(PopUpControllerTest, ASecondShowReplacesBothTextsAndCloseHidesIt) {
    PopUpController::getInstance()->Show("Error", "Please enter mobile number");
    PopUpController::getInstance()->Show("Success", "Password changed");
    EXPECT_TRUE(h.popup().shown);
    EXPECT_EQ(h.popup().title, "Success");
    EXPECT_EQ(h.popup().description, "Password changed");
    h.tap("PopUp/Panel/Box/CloseBtn");
    EXPECT_FALSE(h.popup().shown);
}

TEST_F(PopUpControllerTest, AScreensOwnCopyRemovesItselfAndTheFirstKeepsShowing) {
    PopUpController* first = PopUpController::getInstance();
    h.open("Second");
    EXPECT_EQ(PopUpController::getInstance(), first);
    // The duplicate's node is gone as well, not just its claim to be the instance.
    EXPECT_EQ(h.tryNode("Second/PopUp"), nullptr);
    first->Show("Alert", "Still here");
    EXPECT_TRUE(h.popup().shown);
    h.tap("PopUp/Panel/Box/CloseBtn");
    EXPECT_FALSE(h.popup().shown);
}

}  // namespace
