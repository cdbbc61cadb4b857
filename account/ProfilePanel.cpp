/*
 * Shows the user record in the profile and opens the forms that change it. Enabling the panel
 * subscribes it to two events and draws the record; a finished refresh draws it again, and a
 * finished verification asks for a refresh and closes both verification forms. The Show methods go
 * through bringUp, which accepts a form that was never set.
 */
#include "account/ProfilePanel.h"

#include "account/FormFields.h"
#include "account/PersonalProfile.h"
#include "account/UserController.h"
#include "account/VerificationPanel.h"
#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"

void ProfilePanel::OnEnable() {
    listen(GameDelegate::onRefreshDone, [this] { updateUI(); });
    listen(VerificationPanel::onVarificationDone, [this] { verificationDone(); });
    updateUI();
}

void ProfilePanel::updateUI() {
    // Hides all four first, so without a user neither a button nor a mark remains, and below
    // exactly one per detail comes back.
    for (engine::Node* mark : {VerifyBtn, VerifiedMobile, VerifiedEmail, EmailVerifiedBtn})
        Nodes::setShown(mark, false);
    const UserController* user = UserController::getInstance();
    if (!user) return;
    Nodes::setText(Name, " " + user->Name);
    Nodes::setText(Email, " " + user->Email);
    Nodes::setText(Mobile, " " + user->Mobile);
    Nodes::setText(Password, kMaskedPassword);

    if (user->MobileVerified) {
        Nodes::setShown(VerifiedMobile, true);
    } else {
        Nodes::setShown(VerifyBtn, true);
        // Ten or more characters count as a number to verify; a shorter or empty one asks the
        // player to add it.
        Nodes::setText(MobileVerifyBtnText, FormFields::characters(user->Mobile) > 9 ? "VERIFY" : "ADD");
    }
    if (user->EmailVerified) {
        Nodes::setShown(VerifiedEmail, true);
    } else {
        Nodes::setShown(EmailVerifiedBtn, true);
        Nodes::setText(EmailVerifyBtnText, user->Email.empty() ? "ADD" : "VERIFY");
    }
}

void ProfilePanel::verificationDone() {
    if (UserController* user = UserController::getInstance()) user->Refresh();
    Nodes::setShown(MobileVerification, false);
    Nodes::setShown(EmailVerification, false);
}

void ProfilePanel::bringUp(engine::Node* panel) {
    if (!panel) return;
    // Moved to the end of the siblings so that it lies over any form opened earlier.
    panel->setAsLastSibling();
    panel->setActive(true);
}

void ProfilePanel::ShowChangeName() { bringUp(ChangeNamePanel); }
void ProfilePanel::ShowVerificationPanel() { bringUp(MobileVerification); }
void ProfilePanel::ShowEmailVerificationPanel() { bringUp(EmailVerification); }
void ProfilePanel::changePasswordAction() { bringUp(ChangePasswordPanel); }
void ProfilePanel::ShowAccountPanel() { bringUp(AccountPanel); }

void ProfilePanel::ShowPersonalProfile() {
    // The member PersonalProfile hides the class of the same name, hence the leading colons.
    // ShowPanel runs before the node is activated.
    if (PersonalProfile)
        if (auto* details = PersonalProfile->getComponent<::PersonalProfile>()) details->ShowPanel();
    bringUp(PersonalProfile);
}

void ProfilePanel::ClosePanel() { node().setActive(false); }
