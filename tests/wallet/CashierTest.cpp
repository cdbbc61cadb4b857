/*
 * Drives the cashier, the add cash and add coins forms, the coupon check, the information links
 * and the bonus summary by tapping and typing in a lobby built by the harness, then reads back
 * texts, visibility, opened addresses and recorded requests. CashierTest adds the way through the
 * side menu to the shared fixture, and the two form classes derive from it and open their form in
 * SetUp, so their tests start on it. Opened addresses and toasts pile up during a test, which is
 * why loops clear them before each case. A request stays pending until the test answers or fails
 * it, so a test decides what happens in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/GameDelegate.h"
#include "lobby/MenuScript.h"
#include "lobby/RummyLobyScript.h"
#include "tests/wallet/CashierFixture.h"
#include "wallet/AddCash.h"
#include "wallet/AddCoins.h"
#include "wallet/CashierPanel.h"
#include "wallet/PaymentPage.h"
#include "wallet/VIPPanel.h"

namespace {

class CashierTest : public CashierFixture {
protected:
    // Opens the cashier the way a player does, so the lobby must be open and its menu within
    // reach. The ASSERT ends only this helper; the calling test runs on after a failure here.
    void openCashierFromMenu() {
        h.tap(at("TopPanel/menuButton"));
        h.tap(at("SideMenu/Drawer/Cashier"));
        ASSERT_TRUE(h.shown(at("CashierPanel")));
    }
    // Joins the playable, deposited and withdrawable tiles into one string, so a single comparison
    // covers all three and a failure prints them together.
    std::string balances() {
        return h.text(at("CashierPanel/Box/PlayableTile/Value")) + " | " +
               h.text(at("CashierPanel/Box/DepositTile/Value")) + " | " +
               h.text(at("CashierPanel/Box/WithdrawTile/Value"));
    }
};

// ---- the cashier and its place in the lobby ------------------------------------------------------

TEST_F(CashierTest, TheLobbysMenuPlusAndRedeemButtonsOpenTheWalletsPanelsAndThePlaceholdersAreGone) {
    openLobby();
    const engine::Node& canvas = h.node("RummyLobby/Canvas");
    // Counts the canvas's direct children because a lookup by path hands back one node and would
    // not reveal a second panel of the same name beside it.
    for (const char* name : {"addCash", "RedeemPanel", "TransactionPanel", "BonusSummaryPanel"}) {
        int count = 0;
        for (const auto& child : canvas.children()) count += child->name() == name ? 1 : 0;
        EXPECT_EQ(count, 1) << name;
        EXPECT_FALSE(h.shown(at(name))) << name;
    }
    // The component shows that this is the working form and not just an empty node with the right
    // name.
    EXPECT_NE(h.node(at("addCash")).getComponent<AddCash>(), nullptr);
    EXPECT_FALSE(h.shown(at("CashierPanel")));

    openCashierFromMenu();
    EXPECT_FALSE(h.shown(at("SideMenu")));
    h.tap(at("CashierPanel/Box/CloseBtn"));
    EXPECT_FALSE(h.shown(at("CashierPanel")));

    h.tap(at("TopPanel/CashBox/AddCashBtn"));
    EXPECT_TRUE(h.shown(at("addCash")));
    h.tap(at("addCash/Box/CloseBtn"));
    EXPECT_FALSE(h.shown(at("addCash")));

    // The room list's low-balance pop-up finds the form by its name.
    h.node(at("RoomList")).setActive(true);
    // The pop-up sits inside the room list, so both have to be active before its button can be
    // tapped.
    h.node(at("RoomList/InsufficientPopUp")).setActive(true);
    h.tap(at("RoomList/InsufficientPopUp/Box/AddCashBtn"));
    EXPECT_TRUE(h.shown(at("addCash")));
    // Both are switched off by hand so the redeem buttons below are tried from the bare lobby
    // again.
    h.node(at("addCash")).setActive(false);
    h.node(at("RoomList")).setActive(false);

    for (const char* redeem : {"TopPanel/RedeemBtn", "BottomPanel/RedeemBtn"}) {
        SCOPED_TRACE(redeem);
        h.tap(at(redeem));
        // Asks for a button inside the panel, so the form itself must be visible and not only the
        // panel's root.
        EXPECT_TRUE(h.shown(at("RedeemPanel/Box/SubmitBtn")));
        h.tap(at("RedeemPanel/Box/CloseBtn"));
        EXPECT_FALSE(h.shown(at("RedeemPanel")));
    }

    // The account panel's transaction and withdrawal pages lead to the panels too.
    h.tap(at("TopPanel/Avatar"));
    h.tap(at("AccountPanels/Box/Tabs/TransactionTab"));
    h.tap(at("AccountPanels/Box/Pages/Transaction/WalletBtn"));
    EXPECT_TRUE(h.shown(at("TransactionPanel")));
    // Exactly one: showing the panel asks for the list, and must not ask twice.
    EXPECT_EQ(callsWithTag("TRANSACTION_HISTORY"), 1u);
}

TEST_F(CashierTest, TheCashierShowsPlayableDepositedAndWithdrawableInTheCurrencyFormat) {
    struct Case {
        float coin;
        float deposit;
        std::string shown;
    };
    // In the second case 150.2f is held as about 150.199997 and 50.2f as about 50.200001, so their
    // exact difference falls just short of 100. Rounded to paise first, it is 15020 - 5020 =
    // 10000, shown as a whole amount without decimals.
    for (const Case& c : {
             Case{1500, 500, "\u20b91,500 | \u20b9500 | \u20b91,000"},
             // Paise, not floats: 150.20 less 50.20 is 100.00 exactly.
             Case{150.2f, 50.2f, "\u20b9150.20 | \u20b950.20 | \u20b9100"},
             Case{1500.5f, 450.25f, "\u20b91,500.50 | \u20b9450.25 | \u20b91,050.25"},
             // A deposit above the balance leaves nothing to withdraw, not a debt.
             Case{400, 450, "\u20b9400 | \u20b9450 | \u20b90"},
             // Lakh grouping, never an exponent.
             Case{250000, 0, "\u20b92,50,000 | \u20b90 | \u20b92,50,000"},
         }) {
        SCOPED_TRACE(c.shown);
        user->Coin = c.coin;
        user->Deposite = c.deposit;
        // Only the first case finds no lobby and opens it. The later ones change the record under
        // the same lobby, so the cashier has to read the record anew each time it is shown, which
        // is why every round ends by closing it.
        if (!h.tryNode("RummyLobby")) openLobby();
        openCashierFromMenu();
        EXPECT_EQ(balances(), c.shown);
        h.tap(at("CashierPanel/Box/CloseBtn"));
    }
}

TEST_F(CashierTest, ARefreshOfTheRecordWhileTheCashierIsOpenShowsTheNewBalances) {
    openLobby();
    openCashierFromMenu();
    user->Coin = 2000;
    user->Deposite = 700;
    // The new values are plain assignments to the record. This call is the signal that makes the
    // open cashier read them again, without being closed and reopened: 2000 - 700 leaves 1300.
    GameDelegate::refreshDone();
    EXPECT_EQ(balances(), "\u20b92,000 | \u20b9700 | \u20b91,300");
}

TEST_F(CashierTest, TheCashiersButtonsLeadToTheirPanelsAndWithdrawalsWaitForAFirstDeposit) {
    openLobby();
    const std::string box = at("CashierPanel/Box/");
    struct Case {
        std::string button;
        std::string panel;
    };
    // The withdrawal button leads to its form here because the fixture sets the session's
    // Withdrawal flag; the end of this test clears the flag and takes the other way.
    for (const Case& c : {Case{"AddCashBtn", "addCash"}, Case{"CouponBtn", "AddCoins"},
                          Case{"WithdrawBtn", "RedeemPanel"}, Case{"HistoryBtn", "TransactionPanel"},
                          Case{"BonusBtn", "BonusSummaryPanel"}, Case{"LinksBtn", "VIPPanel"}}) {
        SCOPED_TRACE(c.button);
        openCashierFromMenu();
        h.tap(box + c.button);
        EXPECT_TRUE(h.shown(at(c.panel)));
        EXPECT_FALSE(h.shown(at("CashierPanel")));
        // The cashier has closed itself by now, so the panel it led to is switched off as well and
        // the next round can start from the menu.
        h.node(at(c.panel)).setActive(false);
    }

    // The in-app history asks for the list; the web statement keeps its link.
    EXPECT_EQ(callsWithTag("TRANSACTION_HISTORY"), 1u);
    openCashierFromMenu();
    h.tap(box + "StatementBtn");
    // The tag is spelt TRANSCATION in the address, and the comparison holds the link to that exact
    // spelling.
    EXPECT_EQ(urls(), std::vector<std::string>{std::string(kAccount) + "?TAG=TRANSCATION&token=" + kToken});
    EXPECT_FALSE(h.shown(at("CashierPanel")));

    // Before a first deposit the cashier stays and says why; its second button opens the account page.
    session->Withdrawal = false;
    // The statement's address is still in the list and would spoil the checks for an empty list
    // below.
    urls().clear();
    openCashierFromMenu();
    h.tap(box + "WithdrawBtn");
    EXPECT_TRUE(h.shown(at("CashierPopUp")));
    EXPECT_TRUE(h.shown(at("CashierPanel")));
    EXPECT_FALSE(h.shown(at("RedeemPanel")));
    h.tap(at("CashierPopUp/Box/CloseBtn"));
    EXPECT_FALSE(h.shown(at("CashierPopUp")));
    EXPECT_TRUE(urls().empty());
    // The cashier stayed open behind the pop-up, so its button can be tapped again without going
    // through the menu.
    h.tap(box + "WithdrawBtn");
    h.tap(at("CashierPopUp/Box/AccountBtn"));
    EXPECT_FALSE(h.shown(at("CashierPopUp")));
    EXPECT_EQ(urls(), std::vector<std::string>{std::string(kAccount) + "?TAG=ACCOUNT&token=" + kToken});
}

// ---- add cash -------------------------------------------------------------------------------------

class AddCashTest : public CashierTest {
protected:
    // The base SetUp has to come first: it creates the records and registers the screen that
    // openLobby() loads.
    void SetUp() override {
        CashierTest::SetUp();
        openLobby();
        h.tap(at("TopPanel/CashBox/AddCashBtn"));
    }
    static constexpr const char* kForm = "RummyLobby/Canvas/addCash/Box/";
    // Builds the whole expected address for one amount. The @ in the email becomes %40 and the
    // space in the name %20, so the test fails if a field is sent unencoded or in another order.
    std::string payment(const std::string& coin) {
        return std::string(kPayment) + "?coin=" + coin +
               "&username=42&email=asha%40example.com&name=Asha%20K&token=" + kToken;
    }
};

TEST_F(AddCashTest, OnlyAWholeAmountOfAtLeastFiftyOpensThePaymentPageWithThatAmountAndTheToken) {
    struct Case {
        std::string typed;
        std::string coin;  // empty: nothing happens
    };
    // The amount is sent as the number that was read, not as the text typed: " 075 " loses its
    // spaces and leading zero and goes out as 75. 49 and 50 lie on either side of the minimum, and
    // 50.5 and 1e3 are refused although they are numbers of at least 50.
    for (const Case& c : {Case{"49", ""}, Case{"50", "50"}, Case{"", ""}, Case{"abc", ""}, Case{"-500", ""},
                          Case{"50.5", ""}, Case{"1e3", ""}, Case{" 075 ", "75"}, Case{"2500", "2500"}}) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        urls().clear();
        // An accepted amount closes the form, so every round switches it on again.
        h.node(at("addCash")).setActive(true);
        h.type(std::string(kForm) + "amount", c.typed);
        h.tap(std::string(kForm) + "AddBtn");
        if (c.coin.empty()) {
            EXPECT_TRUE(urls().empty());
            EXPECT_TRUE(h.shown(at("addCash")));
            // A refused amount is silent: no address, no pop-up, and the form stays open for
            // another try.
            EXPECT_FALSE(h.popup().shown);
        } else {
            EXPECT_EQ(urls(), std::vector<std::string>{payment(c.coin)});
            EXPECT_FALSE(h.shown(at("addCash")));
        }
    }
}

TEST_F(AddCashTest, TheQuickAmountsFillTheFieldAndLightUpWhileItHoldsTheirs) {
    // The highlight colour is read from the form itself, so restyling it does not break the test.
    auto* form = h.node(at("addCash")).getComponent<AddCash>();
    struct Case {
        std::string button;
        std::string amount;
    };
    for (const Case& c : {Case{"fiftyBtn", "50"}, Case{"onehundredBtn", "100"}, Case{"twohundredBtn", "200"},
                          Case{"fivehundredBtn", "500"}}) {
        SCOPED_TRACE(c.button);
        h.tap(std::string(kForm) + c.button);
        EXPECT_EQ(h.text(std::string(kForm) + "amount"), c.amount);
        // Looks at all four buttons in each round, so the one tapped before must have gone dark
        // when the next lights up.
        for (const char* other : {"fiftyBtn", "onehundredBtn", "twohundredBtn", "fivehundredBtn"}) {
            const bool lit = h.node(std::string(kForm) + other).image()->tint == form->selected;
            EXPECT_EQ(lit, c.button == other) << other;
        }
    }
    // The highlight follows the value in the field and not the last tap: 500 was chosen, and
    // changing it to 501 puts its button out.
    h.type(std::string(kForm) + "amount", "501");
    EXPECT_NE(h.node(std::string(kForm) + "fivehundredBtn").image()->tint, form->selected);

    h.tap(std::string(kForm) + "twohundredBtn");
    h.tap(std::string(kForm) + "AddBtn");
    EXPECT_EQ(urls(), std::vector<std::string>{payment("200")});
}

TEST_F(AddCashTest, APlayerTheAppDoesNotFullyKnowIsNotSentToThePaymentPage) {
    // Pointers to members let one loop blank each field in turn. The old value is put back at the
    // end of the round, so exactly one of the three is missing at a time.
    for (std::string UserController::*field :
         {&UserController::ConnectionId, &UserController::Name, &UserController::ACCESS_TOKEN}) {
        const std::string kept = user->*field;
        user->*field = "";
        h.node(at("addCash")).setActive(true);
        h.tap(std::string(kForm) + "fiftyBtn");
        h.tap(std::string(kForm) + "AddBtn");
        // The list is not cleared between rounds because no round may open an address.
        EXPECT_TRUE(urls().empty());
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, PaymentPage::kSignInAgain);
        EXPECT_TRUE(h.shown(at("addCash")));
        user->*field = kept;
        // Closed before the next round, so the pop-up read there is the one that round raised.
        h.tap("PopUp/Panel/Box/CloseBtn");
    }
}

// ---- add coins and the coupon --------------------------------------------------------------------

class AddCoinsTest : public CashierTest {
protected:
    void SetUp() override {
        CashierTest::SetUp();
        openLobby();
        show("AddCoins");
    }
    static constexpr const char* kForm = "RummyLobby/Canvas/AddCoins/Box/";
    std::string field(const std::string& name) { return std::string(kForm) + name; }
    // This form's address differs from the add cash one: it carries the coupon and no name. The
    // promocode field is present even when empty, giving "&promocode=&token=".
    std::string payment(const std::string& coin, const std::string& promo) {
        return std::string(kPayment) + "?coin=" + coin + "&username=42&email=asha%40example.com&promocode=" + promo +
               "&token=" + kToken;
    }
};

TEST_F(AddCoinsTest, TheAmountNeedsAQuickAmountFirstAndThenTheTypedValueIsCheckedAndSent) {
    // Typed, but no quick amount chosen: nothing happens.
    h.type(field("coinAmount"), "250");
    // The field holds a valid 250, yet without a quick amount the button does not even show the
    // toast. That sets this case apart from the refused values below.
    h.tap(field("AddBtn"));
    EXPECT_TRUE(urls().empty());
    EXPECT_TRUE(h.toasts().empty());

    struct Case {
        std::string typed;
        std::string coin;  // empty: refused with the toast
    };
    for (const Case& c : {Case{"250", "250"}, Case{"-500", ""}, Case{"0", ""}, Case{"12abc", ""}, Case{"", ""},
                          Case{"99.5", ""}, Case{"1,000", ""}, Case{"100", "100"}}) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        urls().clear();
        h.platform().toasts.clear();
        show("AddCoins");
        // The quick amount opens the way for the add button and fills the field with 100; the text
        // typed next replaces it. So 250 is sent as 250, and a bad value such as "1,000" is
        // refused instead of falling back to 100.
        h.tap(field("Amount100"));
        EXPECT_EQ(h.text(field("coinAmount")), "100");
        h.type(field("coinAmount"), c.typed);
        h.tap(field("AddBtn"));
        if (c.coin.empty()) {
            EXPECT_TRUE(urls().empty());
            EXPECT_EQ(h.toasts(), std::vector<std::string>{Pellora::AddCoins::kWrongAmount});
            EXPECT_TRUE(h.shown(at("AddCoins")));
        } else {
            EXPECT_EQ(urls(), std::vector<std::string>{payment(c.coin, "")});
            EXPECT_FALSE(h.shown(at("AddCoins")));
        }
    }
}

TEST_F(AddCoinsTest, ACouponThatWasNeverCheckedStillReachesThePaymentPage) {
    h.tap(field("Amount500"));
    h.type(field("promoCode"), "WELCOME 10");
    h.tap(field("AddBtn"));
    // No check was ever requested, so the code in the address can only come from the field. It is
    // encoded there, the space turning into %20.
    EXPECT_EQ(callsWithTag("COUPON_CODE"), 0u);
    EXPECT_EQ(urls(), std::vector<std::string>{payment("500", "WELCOME%2010")});
}

TEST_F(AddCoinsTest, TheCouponCheckShowsTheAnswersTextWithAMarkForTakenOrRefused) {
    const std::string mark = field("couponImage");
    EXPECT_FALSE(h.shown(mark));
    struct Case {
        std::string body;
        bool marked;
        std::string glyph;
        std::string text;
    };
    // The four endings are an accepted code, a refused code, a reply that is not JSON and a failed
    // connection. The first two show the server's own words with a mark, while the last two leave
    // both the mark and the text empty.
    for (const Case& c : {
             Case{R"({"status":"OK","message":"You get a bonus of Rs. 50."})", true, "\u2713",
                  "You get a bonus of Rs. 50."},
             Case{R"({"status":"FAIL","message":"This coupon has expired."})", true, "\u2715",
                  "This coupon has expired."},
             Case{"<html>502</html>", false, "", ""},
             Case{"", false, "", ""},
         }) {
        SCOPED_TRACE(c.body);
        show("AddCoins");
        h.type(field("promoCode"), "FEST50");
        h.tap(field("CheckBtn"));
        auto* call = h.http().lastWithTag("COUPON_CODE");
        ASSERT_NE(call, nullptr);
        // Compares the complete list of names in order, so an added, dropped or moved field fails
        // here.
        EXPECT_EQ(call->fieldNames(), (std::vector<std::string>{"TAG", "code", "user"}));
        EXPECT_EQ(call->field("code"), "FEST50");
        EXPECT_EQ(call->field("user"), "42");
        // An empty body stands for a connection that failed, not for an empty reply.
        if (c.body.empty())
            h.http().fail(*call, "connection refused");
        else
            h.http().respond(*call, 200, c.body);
        // The frame runs after the answer and before the mark and text are read.
        h.frame();
        EXPECT_EQ(h.shown(mark), c.marked);
        EXPECT_EQ(h.text(field("couponText")), c.text);
        if (c.marked) {
            EXPECT_EQ(h.text(mark), c.glyph);
        }
        // The form is closed so that the next show() is a real reopening.
        h.node(at("AddCoins")).setActive(false);
    }

    // Showing the form again starts without a code or a mark.
    show("AddCoins");
    EXPECT_FALSE(h.shown(mark));
    EXPECT_EQ(h.text(field("promoCode")), "");
}

TEST_F(AddCoinsTest, EditingTheCodeClearsItsMarkAndAnAnswerForTheOldCodeIsNotShown) {
    h.type(field("promoCode"), "FEST50");
    h.tap(field("CheckBtn"));
    h.http().respondLast(R"({"status":"OK","message":"Taken."})");
    h.frame();
    ASSERT_TRUE(h.shown(field("couponImage")));
    // Removing a single character is enough: the mark belongs to FEST50 and says nothing about
    // FEST5.
    h.type(field("promoCode"), "FEST5");
    EXPECT_FALSE(h.shown(field("couponImage")));
    EXPECT_EQ(h.text(field("couponText")), "");

    h.tap(field("CheckBtn"));
    // Keeps hold of the request sent for FEST5 while the field moves on to OTHER. Its answer then
    // arrives late with status OK and still must not put a mark beside a code it was not given
    // for.
    auto& old = h.http().last();
    h.type(field("promoCode"), "OTHER");
    h.http().respond(old, 200, R"({"status":"OK","message":"Taken."})");
    h.frame();
    EXPECT_FALSE(h.shown(field("couponImage")));
    EXPECT_EQ(h.text(field("couponText")), "");
}

// ---- information links and the bonus summary -----------------------------------------------------

TEST_F(CashierTest, TheInformationLinksOpenTheSitesPagesByNumberAndNoOthers) {
    openLobby();
    show("VIPPanel");
    // The position in this list is the number in the button's name and the index ShowLink takes:
    // Link0 opens contact-us.php and Link7 gst-policy.php. Reordering the pages therefore means
    // reordering the buttons too.
    const std::vector<std::string> pages = {"contact-us.php",     "privacy-policy.php", "disclaimer.php",
                                            "term-condition.php", "legality.php",       "refund-and-cancellation.php",
                                            "how-to-play.php",    "gst-policy.php"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        urls().clear();
        h.tap(at("VIPPanel/Box/Link" + std::to_string(i)));
        EXPECT_EQ(urls(), std::vector<std::string>{std::string(kSite) + pages[i]});
    }
    urls().clear();
    auto* links = h.node(at("VIPPanel")).getComponent<VIPPanel>();
    // Called directly, since these numbers lie outside the buttons tapped above. 8 is the first
    // past the end, -1 lies before the start, and each must be ignored without opening anything.
    for (int index : {8, -1, 100}) links->ShowLink(index);
    EXPECT_TRUE(urls().empty());
}

TEST_F(CashierTest, TheBonusSummaryShowsTheBalanceAndItsTableOnlyWhenAskedFor) {
    openLobby();
    show("BonusSummaryPanel");
    const std::string box = at("BonusSummaryPanel/Box/");
    // The amount is the record's Free_coin, which the fixture sets to 250.
    EXPECT_EQ(h.text(box + "BalanceTile/bonusBalance"), "\u20b9250");
    EXPECT_FALSE(h.shown(box + "bonusData"));
    h.tap(box + "SummaryBtn");
    EXPECT_TRUE(h.shown(box + "bonusData"));
    // The button gives way to the table it opened.
    EXPECT_FALSE(h.shown(box + "SummaryBtn"));
    h.tap(box + "CloseBtn");
    EXPECT_FALSE(h.shown(at("BonusSummaryPanel")));
}

}  // namespace
