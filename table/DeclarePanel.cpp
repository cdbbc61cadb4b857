/*
 * Counts the declaration down once a second, sending the hand on each tick. The seconds may be set
 * before or after the panel is shown: setCountdown only stores them while it is inactive, and
 * OnEnable then starts the count.
 */
#include "table/DeclarePanel.h"

#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"

namespace Pellora {

namespace {
constexpr const char* kCountdown = "timeUpdate";

bool closesTheDeclaration(const std::string& tag) {
    return tag == "CARDS_INFO" || tag == "TOSS_CARD" || tag == "TURN" || tag == "START_DEAL" || tag == "TIME";
}
}  // namespace

void DeclarePanel::setCountdown(std::int32_t seconds, const std::string& title) {
    value = seconds;
    Nodes::setText(Title, title);
    if (isActiveAndEnabled()) startCountdown();
}

void DeclarePanel::OnEnable() {
    listen(GameController::onRecivedMassage, [this](const std::string&, const ChatMessage& message) {
        if (closesTheDeclaration(message.tag())) node().setActive(false);
    });
    startCountdown();
}

void DeclarePanel::OnDisable() { CancelInvoke(kCountdown); }

void DeclarePanel::startCountdown() {
    // Cancelling first keeps a restart from leaving two timers running, which would count twice as
    // fast.
    CancelInvoke(kCountdown);
    if (!timeText || value <= 0) return;
    InvokeRepeating(kCountdown, 0, 1, [this] { timeUpdate(); });
}

void DeclarePanel::timeUpdate() {
    if (value <= 0) {
        CancelInvoke(kCountdown);
        return;
    }
    Nodes::setText(timeText, "Declare (" + std::to_string(value) + ")");
    --value;
    GameController::sendCardToServer();
    // Stops on the tick that reaches zero, so counting() turns false at once. A value of 3 shows
    // 3, 2 and 1 and sends the hand three times.
    if (value <= 0) CancelInvoke(kCountdown);
}

bool DeclarePanel::counting() const { return IsInvoking(kCountdown); }

}  // namespace Pellora
