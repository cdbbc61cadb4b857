/*
 * Runs two harnesses in turn within one test: the first changes services, a stored token, sent
 * messages and shared statics, and the second must show starting values for all of them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "hand/Card.h"
#include "hand/CardDrag.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "link/GameController.h"
#include "lobby/LobbySettings.h"
#include "tests/support/Harness.h"

namespace {

using Pellora::GameController;

// What one run leaves behind must not reach the next: the game's services are its engine's, and the
// statics the game shares by name start over with every harness.
TEST(FreshRunTest, ANewHarnessSeesNoneOfThePreviousRunsServicesOrSharedStatics) {
    engine::Node* dragged = nullptr;
    {
        Harness first;
        first.engine().service<WebSettings>().ApiURL = "https://changed.test/api/index.php";
        first.engine().service<LobbySettings>().DownloadLink = "https://changed.test/get";
        // A fatal check, because if nothing had been stored, the empty token expected later would
        // prove nothing.
        ASSERT_TRUE(SessionTokenStore::remember(first.engine(), "v1.7.8.kept"));
        first.room().sent.push_back("sent in the first run");
        dragged = &first.engine().createRoot("Dragged");

        Pellora::CardHolderScript::Sort = true;
        Pellora::Draggable::Hold = true;
        // Statics outlive the harness. Without a reset this pointer would still refer to a node
        // whose engine is gone.
        Pellora::CardDrag::itemBeginDrag = dragged;
        Pellora::Card::selectCardCounter = 12;
        GameController::isGameOver = true;
        GameController::turnID = "5";
    }

    Harness next;
    // Comparing with a freshly built WebSettings keeps the check valid when the default address
    // changes.
    EXPECT_EQ(next.engine().service<WebSettings>().ApiURL, WebSettings{}.ApiURL);
    EXPECT_EQ(next.engine().service<LobbySettings>().DownloadLink, LobbySettings{}.DownloadLink);
    EXPECT_EQ(SessionTokenStore::tokenIn(next.engine()), "");
    EXPECT_TRUE(next.room().sent.empty());

    // Each static was set to something other than its starting value above, so a forgotten reset
    // fails here.
    EXPECT_FALSE(Pellora::CardHolderScript::Sort);
    EXPECT_FALSE(Pellora::Draggable::Hold);
    EXPECT_EQ(Pellora::CardDrag::itemBeginDrag, nullptr) << "a node of the previous run's engine";
    EXPECT_EQ(Pellora::Card::selectCardCounter, 0);
    EXPECT_FALSE(GameController::isGameOver);
    EXPECT_EQ(GameController::turnID, "0");
}

}  // namespace
