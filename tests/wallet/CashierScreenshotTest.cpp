/*
 * Draws states of the lobby's wallet panels into PNG files through a hidden software-rendered
 * window, and checks that each file exists and holds enough different colours to be more than a
 * bare frame. Each call to picture() builds its own harness, player record and front end, so
 * nothing done for one picture carries over to the next. The callback passed to it brings the
 * lobby to the wanted state by taps and typing, and answers recorded requests itself where the
 * panel needs a reply. Nothing is compared with a reference image, so a change in layout passes
 * here and has to be judged by looking at the files.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "account/UserController.h"
#include "account/WebSettings.h"
#include "app/SdlFrontEnd.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "tests/support/Harness.h"
#include "tests/support/PictureColours.h"
#include "wallet/WalletLayout.h"

namespace {

const std::string kCanvas = "RummyLobby/Canvas/";

// Draws one state of the lobby with the wallet's panels into build/screenshots/Cashier-<name>-1280x720.png.
void picture(const std::string& name, const std::function<void(Harness&)>& arrange) {
    SCOPED_TRACE(name);
    Harness h;
    engine::Node& records = h.engine().createRoot("Records");
    records.addChild("GameManager").addComponent<GameManager>().Withdrawal = true;
    auto& user = records.addChild("UserController").addComponent<UserController>();
    // The records root has to outlive the change of screen made by h.open below, because the
    // lobby's panels read the player from it.
    h.engine().dontDestroyOnLoad(records);
    user.ConnectionId = "42";
    user.Name = "Asha";
    user.Email = "asha@example.com";
    user.ACCESS_TOKEN = "page-token";
    // This equals the balance in the newest row of history(), so the top bar and the history
    // picture agree. Less the deposit of 4000 it leaves 8850.50 to withdraw.
    user.Coin = 12850.5f;
    user.Deposite = 4000;
    user.Free_coin = 250;
    user.FirstPayment = 1;
    user.BankVerification = 1;
    user.AccountName = "Asha Kumari";
    user.AccountNumber = "001122334455";
    user.IFSCCode = "SBIN0001234";
    user.status = true;
    h.registerScreen("RummyLobby", WalletLayout::build);

    // Declared after the harness, so it is destroyed first, while the engine it was given still
    // exists.
    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    options.hidden = true;
    front.open(options);
    h.open("RummyLobby");
    // The top bar shows the record as a refresh leaves it.
    GameDelegate::refreshDone();
    arrange(h);
    // Time moves on after the last tap, so the picture shows the state the taps led to and not the
    // instant of the tap.
    h.advance(0.2);
    front.pumpEvents();
    front.step(0);
    // For the name "AddCash" this gives Cashier-AddCash-1280x720.png. The size is plain text here,
    // so it must be changed together with the width and height in the options.
    const std::filesystem::path out =
        std::filesystem::path(RUMMY_SCREENSHOT_DIR) / ("Cashier-" + name + "-1280x720.png");
    // A directory that is already there is no error, so repeated runs simply write into it.
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    // A failed ASSERT leaves only picture(), not the test that called it, so the remaining
    // pictures are still drawn. It also keeps the colour count below from reading a file that was
    // not written.
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_GE(pictureColours(out), 64u);
}

nlohmann::json history() {
    const struct {
        const char* date;
        const char* what;
        const char* id;
        const char* amount;
        const char* balance;
        const char* state;
    } rows[] = {
        {"2024-05-04 18:20", "Withdrawal to bank, expected by 6 May", "W-1042", "-2000.00", "12850.50", "pending"},
        {"2024-05-04 17:55", "Won at Points Rummy, table 8812", "G-88120", "1250.50", "14850.50", ""},
        {"2024-05-04 17:31", "Entry fee, Pool 101", "G-88004", "-100.00", "13600.00", ""},
        {"2024-05-03 21:02", "Deposit", "P-5531", "2000.00", "13700.00", "paid"},
        {"2024-05-02 09:14", "Coupon bonus FEST50", "C-77", "50.00", "11700.00", ""},
        {"2024-04-30 12:00", "Withdrawal to bank", "W-1001", "-500.00", "11650.00", "refused"},
        {"2024-04-29 08:00", "Deposit", "P-5402", "500.00", "12150.00", "paid"},
    };
    nlohmann::json data = nlohmann::json::array();
    // The nested braces become a JSON object, and not an array of arrays, because every element is
    // a pair that starts with a string.
    for (const auto& r : rows)
        data.push_back({{"c_date", r.date},
                        {"description", r.what},
                        {"transaction_id", r.id},
                        {"amount", r.amount},
                        {"balance", r.balance},
                        {"state", r.state}});
    return {{"status", "OK"}, {"message", ""}, {"data", data}};
}

}  // namespace

TEST(CashierScreenshot, TheCashierDepositWithdrawalHistoryAndBonusPanelsDraw) {
    // Both variables must be set before the first picture() opens its window, since SDL chooses
    // its video driver when video starts. The last argument of 1 forces the dummy driver, while 0
    // keeps a runtime directory the environment already has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    picture("Cashier", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/menuButton");
        h.tap(kCanvas + "SideMenu/Drawer/Cashier");
    });
    picture("AddCash", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/CashBox/AddCashBtn");
        h.tap(kCanvas + "addCash/Box/onehundredBtn");
    });
    picture("AddCoins", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/menuButton");
        h.tap(kCanvas + "SideMenu/Drawer/Cashier");
        h.tap(kCanvas + "CashierPanel/Box/CouponBtn");
        h.tap(kCanvas + "AddCoins/Box/Amount500");
        h.type(kCanvas + "AddCoins/Box/promoCode", "FEST50");
        // The tap sends the coupon request, so it has to come before the answer: lastWithTag has
        // nothing to find until then.
        h.tap(kCanvas + "AddCoins/Box/CheckBtn");
        h.http().respond(*h.http().lastWithTag("COUPON_CODE"), 200,
                         R"({"status":"OK","message":"FEST50 adds a bonus of Rs. 50 to this deposit."})");
    });
    picture("Withdraw", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/RedeemBtn");
        // The amount is typed but not submitted, so the picture shows the filled form.
        h.type(kCanvas + "RedeemPanel/Box/RedeemCoin", "2500");
    });
    // A refused check: the message popup over the form.
    picture("WithdrawRefused", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/RedeemBtn");
        h.type(kCanvas + "RedeemPanel/Box/RedeemCoin", "50");
        h.tap(kCanvas + "RedeemPanel/Box/SubmitBtn");
    });
    picture("History", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/menuButton");
        h.tap(kCanvas + "SideMenu/Drawer/Cashier");
        h.tap(kCanvas + "CashierPanel/Box/HistoryBtn");
        h.http().respond(*h.http().lastWithTag("TRANSACTION_HISTORY"), 200, history().dump());
    });
    picture("BonusSummary", [](Harness& h) {
        // The panel is switched on directly and given a frame before its button is tapped, and the
        // tap brings up the table.
        h.node(kCanvas + "BonusSummaryPanel").setActive(true);
        h.frame();
        h.tap(kCanvas + "BonusSummaryPanel/Box/SummaryBtn");
    });
    // The account panel's withdrawal page leads to the form.
    picture("AccountPage", [](Harness& h) {
        h.tap(kCanvas + "TopPanel/Avatar");
        h.tap(kCanvas + "AccountPanels/Box/Tabs/WithdrawTab");
    });
    picture("Links", [](Harness& h) {
        h.node(kCanvas + "VIPPanel").setActive(true);
        h.frame();
    });
}
