/*
 * Tests the referral panel from the player's side: its own code and referrer switches, the share
 * text, the pages opened in the browser, and the list of referred friends. The switches follow
 * fields of the signed-in user's record, which a test sets directly or through a refresh. Requests
 * are found by their TAG and answered by hand, so a test decides when an answer arrives and in
 * which order. The friends list is asked for again each time its page is opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/GameDelegate.h"
#include "tests/wallet/WalletRun.h"
#include "wallet/ReferFriendList.h"
#include "wallet/ReferralManager.h"

// Named, so that the file's helpers keep to themselves when the build joins files into one.
namespace referral_test {

using json = nlohmann::json;

const std::string kPanel = "ReferralPanel";
const std::string kInitial = "ReferralPanel/Box/InitailPanel/";
const std::string kFriends = "ReferralPanel/Box/FriendListPanel/";
const std::string kRows = kFriends + "Container/";

// Each test gets a new run, opened but with the referral panel not yet shown, so the user's record
// can be changed first.
class ReferralTest : public ::testing::Test {
protected:
    void SetUp() override { run.open(); }

    // Passes through the panel's first page, where FriendsBtn is. The tap sends the
    // REFER_FRIEND_LIST request, which is left for the test to answer.
    void openFriends() {
        run.show(kPanel);
        run.tap(kInitial + "FriendsBtn");
    }
    // Builds a list answer with the numbers as strings: friends(2, 7) gives serials "7" and "8",
    // named Friend 7 and Friend 8.
    static json friends(int count, int firstSerial = 1) {
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"serial", std::to_string(firstSerial + i)},
                            {"name", "Friend " + std::to_string(firstSerial + i)},
                            {"earning", "12.50"},
                            {"joined", "2024-03-01"}});
        return list;
    }
    // Counts the rows that exist, including those that paging has hidden.
    std::size_t rows() { return run.h.node(WalletRun::at(kFriends + "Container")).childCount(); }
    // index is the row's place in the list from 0, not the serial it shows.
    std::string row(int index, const std::string& part) {
        return run.text(kRows + "Row" + std::to_string(index) + "/" + part);
    }

    WalletRun run;
};

// The two switches are independent, so all four combinations are tried. In each pair exactly one
// panel is up.
TEST_F(ReferralTest, ThePanelsTwoSwitchesFollowTheRecord) {
    struct Case {
        bool referrable, parentRegistered;
    };
    run.user->parentName = "Ravi";
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "referrable " << c.referrable << " parent " << c.parentRegistered);
        run.user->Referrable = c.referrable;
        run.user->ParentRegister = c.parentRegistered;
        run.show(kPanel);
        EXPECT_EQ(run.shown(kInitial + "OwnCode/AfterRegisterPanel"), c.referrable);
        EXPECT_EQ(run.shown(kInitial + "OwnCode/RegisterPanel"), !c.referrable);
        EXPECT_EQ(run.shown(kInitial + "Referrer/AfterRegisterParent"), c.parentRegistered);
        EXPECT_EQ(run.shown(kInitial + "Referrer/BeforeRegisterParent"), !c.parentRegistered);
        if (c.referrable) {
            EXPECT_EQ(run.text(kInitial + "OwnCode/AfterRegisterPanel/CodeBox/MyUniqueCode"), "AB12");
        }
        if (c.parentRegistered) {
            EXPECT_EQ(run.text(kInitial + "Referrer/AfterRegisterParent/ReferrName"), "Ravi");
        }
        // Closed so that the next case shows the panel again and takes up the changed record.
        run.tap("ReferralPanel/Box/CloseBtn");
        EXPECT_FALSE(run.shown(kPanel));
    }
}

TEST_F(ReferralTest, TheRecordsReferralKeysMoveTheSwitchesAtTheNextRefresh) {
    run.show(kPanel);
    ASSERT_TRUE(run.shown(kInitial + "OwnCode/RegisterPanel"));
    json record = WalletRun::record();
    record["referable"] = "1";
    record["parent_register"] = "1";
    record["parent_name"] = "Ravi Kumar";
    // The panel stays open here, so the switches have to move through the refresh alone.
    run.refreshWith(record);
    EXPECT_TRUE(run.user->Referrable);
    EXPECT_TRUE(run.user->ParentRegister);
    EXPECT_TRUE(run.shown(kInitial + "OwnCode/AfterRegisterPanel"));
    EXPECT_EQ(run.text(kInitial + "Referrer/AfterRegisterParent/ReferrName"), "Ravi Kumar");
    // A record without them, or with "0", turns them off again.
    record.erase("referable");
    record["parent_register"] = "0";
    run.refreshWith(record);
    EXPECT_FALSE(run.user->Referrable);
    EXPECT_FALSE(run.user->ParentRegister);
    EXPECT_TRUE(run.shown(kInitial + "OwnCode/RegisterPanel"));
    EXPECT_TRUE(run.shown(kInitial + "Referrer/BeforeRegisterParent"));
}

TEST_F(ReferralTest, TheInvitationCarriesTheNameTheCodeAndTheDownloadAddress) {
    // ShareBtn is in the panel that is up only for a user whose own code is registered.
    run.user->Referrable = true;
    run.show(kPanel);
    run.tap(kInitial + "OwnCode/AfterRegisterPanel/ShareBtn");
    ASSERT_EQ(run.h.platform().shares.size(), 1u);
    EXPECT_EQ(run.h.platform().shares[0],
              "Asha invited You to Play Rummy on Pellora, Use Referral Code 'AB12' while registering. Download the app "
              "Now! https://get.rummy.test/app");
}

TEST_F(ReferralTest, TheReferrersCodeIsSentAsTypedAndAnAcceptedOneRefreshesTheRecord) {
    run.show(kPanel);
    const std::string form = kInitial + "Referrer/BeforeRegisterParent/";
    // Nothing has been typed yet: the tap gives a popup and no request.
    run.tap(form + "SubmitBtn");
    EXPECT_EQ(run.h.popup().title, "Error");
    EXPECT_EQ(run.h.popup().description, ReferralManager::kNoReferrer);
    EXPECT_EQ(run.countWithTag("UPDATE_PARENT_CODE"), 0u);
    run.dismissPopup();

    // One code of digits alone and one with letters, both sent unchanged.
    for (const std::string& code : {std::string("123"), std::string("RAVI7")}) {
        SCOPED_TRACE(code);
        run.type(form + "ParentReferrCode", code);
        run.tap(form + "SubmitBtn");
        auto& update = run.lastWithTag("UPDATE_PARENT_CODE");
        EXPECT_EQ(update.fieldNames(), (std::vector<std::string>{"TAG", "user_id", "parent_id"}));
        EXPECT_EQ(update.field("user_id"), "42");
        EXPECT_EQ(update.field("parent_id"), code);
        // Counted after the submit and before the answer, so the one extra USER_INFO comes from
        // the accepted code.
        const std::size_t refreshes = run.countWithTag("USER_INFO");
        run.answer(update, WalletRun::envelope("OK"));
        EXPECT_EQ(run.countWithTag("USER_INFO"), refreshes + 1);
        EXPECT_FALSE(run.h.popup().shown);
    }

    // A refusal, a failed request or an unreadable answer changes nothing and shows nothing.
    for (int ending = 0; ending < 3; ++ending) {
        // Nothing is typed again because RAVI7 is still in the input. With an empty one the tap
        // would raise the popup that must not be shown below.
        run.tap(form + "SubmitBtn");
        auto& update = run.lastWithTag("UPDATE_PARENT_CODE");
        const std::size_t refreshes = run.countWithTag("USER_INFO");
        if (ending == 0) run.answer(update, WalletRun::envelope("FAILED", json::array(), "No such code."));
        if (ending == 1) run.fail(update);
        if (ending == 2) run.answerText(update, "oops");
        EXPECT_EQ(run.countWithTag("USER_INFO"), refreshes);
        EXPECT_FALSE(run.h.popup().shown);
    }
}

TEST_F(ReferralTest, RegisteringTheOwnCodeOpensThePaymentPageWithThePageTokenOnlyOnceAReferrerIsRegistered) {
    run.show(kPanel);
    run.tap(kInitial + "OwnCode/RegisterPanel/RegisterBtn");
    EXPECT_EQ(run.h.popup().title, "Error");
    EXPECT_EQ(run.h.popup().description, ReferralManager::kNoReferrer);
    EXPECT_TRUE(run.h.platform().openedUrls.empty());
    run.dismissPopup();

    run.user->ParentRegister = true;
    // The plus sign has to be escaped: left bare in a query it is commonly read as a space. It
    // becomes %2B and the @ becomes %40.
    run.user->Email = "asha+1@example.in";
    run.tap(kInitial + "OwnCode/RegisterPanel/RegisterBtn");
    ASSERT_EQ(run.h.platform().openedUrls.size(), 1u);
    EXPECT_EQ(run.h.platform().openedUrls[0],
              "https://api.rummy.test/app_payment.php?referable=true&coin=200&username=42&email=asha%2B1%40example.in"
              "&token=page%20tok%2Fen");

    // Nobody signed in: nothing opens.
    run.user->ConnectionId.clear();
    run.tap(kInitial + "OwnCode/RegisterPanel/RegisterBtn");
    // Still the one address from before, as the cleared ConnectionId stops the tap.
    EXPECT_EQ(run.h.platform().openedUrls.size(), 1u);
}

TEST_F(ReferralTest, TheInformationAndFriendPagesOpenInTheBrowser) {
    run.show(kPanel);
    run.tap(kInitial + "DetailsBtn");
    openFriends();
    run.tap(kFriends + "WebBtn");
    // Compares both addresses in the order they were opened, the first from the panel's details
    // and the second from the friends page.
    EXPECT_EQ(
        run.h.platform().openedUrls,
        (std::vector<std::string>{"https://help.rummy.test/refer-and-earn.php",
                                  "https://api.rummy.test/ViewController.php?token=page%20tok%2Fen&TAG=FRIEND_LIST"}));
    run.tap(kFriends + "BackBtn");
    EXPECT_TRUE(run.shown(kInitial));
    EXPECT_FALSE(run.shown(kFriends));
}

TEST_F(ReferralTest, TheFriendsListShowsEachFriendsNumberNameAndEarning) {
    openFriends();
    auto& list = run.lastWithTag("REFER_FRIEND_LIST");
    EXPECT_EQ(list.fieldNames(), (std::vector<std::string>{"TAG", "user"}));
    EXPECT_EQ(list.field("user"), "42");
    EXPECT_EQ(run.text(kFriends + "Status"), ReferFriendList::kLoading);
    json answer = friends(2, 7);
    // Without a serial, the third row falls back to its place counted from 1, which is 3. Its
    // earning "0" is written out with two decimals.
    answer.push_back({{"name", "No Number"}, {"earning", "0"}});
    run.answer(list, WalletRun::envelope("OK", answer));
    ASSERT_EQ(rows(), 3u);
    EXPECT_EQ(row(0, "serial"), "7");
    EXPECT_EQ(row(0, "FriendName"), "Friend 7");
    EXPECT_EQ(row(0, "Earning"), "\u20b912.50");
    EXPECT_EQ(row(1, "serial"), "8");
    EXPECT_EQ(row(2, "serial"), "3") << "a row without a number takes its place";
    EXPECT_EQ(row(2, "Earning"), "\u20b90.00");
    EXPECT_FALSE(run.shown(kFriends + "Status"));
    // Three rows fit on one page, so there is nothing to turn to.
    EXPECT_FALSE(run.shown(kFriends + "NextPage"));
}

TEST_F(ReferralTest, EachOpeningReplacesTheRowsAndAnOvertakenAnswerIsDropped) {
    openFriends();
    run.answer(run.lastWithTag("REFER_FRIEND_LIST"), WalletRun::envelope("OK", friends(3)));
    ASSERT_EQ(rows(), 3u);

    // Opened again: the rows of the first answer go, only the second's are listed.
    run.tap(kFriends + "BackBtn");
    run.tap(kInitial + "FriendsBtn");
    // Left unanswered and kept by reference while another call is made, so the recording must not
    // move its calls when it grows.
    auto& overtaken = run.lastWithTag("REFER_FRIEND_LIST");
    // The old rows go when the page is opened, not when the new answer comes.
    EXPECT_EQ(rows(), 0u);
    run.tap(kFriends + "BackBtn");
    run.tap(kInitial + "FriendsBtn");
    auto& latest = run.lastWithTag("REFER_FRIEND_LIST");
    run.answer(latest, WalletRun::envelope("OK", friends(2, 20)));
    // The older request is answered last. Its five rows must neither replace nor join the two
    // already listed.
    run.answer(overtaken, WalletRun::envelope("OK", friends(5, 100)));
    ASSERT_EQ(rows(), 2u);
    EXPECT_EQ(row(0, "FriendName"), "Friend 20");
    EXPECT_EQ(row(1, "FriendName"), "Friend 21");
}

TEST_F(ReferralTest, AListThatDoesNotComeOrIsEmptySaysSo) {
    struct Case {
        int ending;
        std::string status;
    };
    // An empty list is a good answer and says kNone. A refusal, a failed request and unreadable
    // text share kFailed, and none of them raises a popup.
    for (const Case& c : {Case{0, ReferFriendList::kNone}, Case{1, ReferFriendList::kFailed},
                          Case{2, ReferFriendList::kFailed}, Case{3, ReferFriendList::kFailed}}) {
        SCOPED_TRACE(c.status);
        // The cases share one run, and the case before leaves the panel open on the friends page,
        // where FriendsBtn is out of reach.
        if (run.shown(kPanel)) run.tap("ReferralPanel/Box/CloseBtn");
        openFriends();
        auto& list = run.lastWithTag("REFER_FRIEND_LIST");
        if (c.ending == 0) run.answer(list, WalletRun::envelope("OK", json::array()));
        if (c.ending == 1) run.answer(list, WalletRun::envelope("FAILED", json::array(), "No."));
        if (c.ending == 2) run.fail(list);
        if (c.ending == 3) run.answerText(list, "not json");
        EXPECT_EQ(rows(), 0u);
        EXPECT_TRUE(run.shown(kFriends + "Status"));
        EXPECT_EQ(run.text(kFriends + "Status"), c.status);
        EXPECT_FALSE(run.h.popup().shown);
    }
}

TEST_F(ReferralTest, ALongListIsShownAPageAtATime) {
    openFriends();
    run.answer(run.lastWithTag("REFER_FRIEND_LIST"), WalletRun::envelope("OK", friends(14)));
    // All rows are created at once; turning a page only changes which are shown.
    ASSERT_EQ(rows(), 14u);
    // Reads the serials of the rows now on screen, in list order. Row names count from 0, so
    // serial "7" is Row6.
    const auto visible = [this] {
        std::vector<std::string> names;
        for (int i = 0; i < 14; ++i)
            if (run.shown(kRows + "Row" + std::to_string(i))) names.push_back(row(i, "serial"));
        return names;
    };
    // Six rows to a page: 14 make pages of 6, 6 and 2, and the last holds 13 and 14.
    EXPECT_EQ(visible(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(run.text(kFriends + "PageText"), "Page 1 of 3");
    EXPECT_FALSE(run.shown(kFriends + "PreviousPage"));
    run.tap(kFriends + "NextPage");
    run.tap(kFriends + "NextPage");
    EXPECT_EQ(visible(), (std::vector<std::string>{"13", "14"}));
    EXPECT_EQ(run.text(kFriends + "PageText"), "Page 3 of 3");
    EXPECT_FALSE(run.shown(kFriends + "NextPage"));
    run.tap(kFriends + "PreviousPage");
    EXPECT_EQ(visible().front(), "7");
    // Rows are placed within their page. Row7 is second on page two, after Row6, so it sits one
    // row height down.
    EXPECT_FLOAT_EQ(run.h.node(WalletRun::at(kRows + "Row7")).position.y, ReferFriendList::kRowHeight);
}

// The lobby's bottom button and the side menu entry must lead to the same panel, opened on its
// first page.
TEST_F(ReferralTest, TheLobbysReferEntriesOpenTheReferralPanel) {
    run.tap("BottomPanel/ReferBtn");
    EXPECT_TRUE(run.shown(kPanel));
    EXPECT_FALSE(run.shown("RaferalPanel")) << "the plain share panel is no longer what opens";
    run.tap("ReferralPanel/Box/CloseBtn");
    run.tap("TopPanel/menuButton");
    run.tap("SideMenu/Drawer/Refer a Friend");
    EXPECT_TRUE(run.shown(kPanel));
    EXPECT_TRUE(run.shown(kInitial));
}

}  // namespace referral_test
