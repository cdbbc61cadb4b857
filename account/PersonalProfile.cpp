/*
 * Shows the user record in a panel and lets the player change parts of it in two ways. Edit and
 * SaveDetails swap texts for inputs and write the result to the UserController instance, while the
 * user-name and mobile entries only change their label and raise a flag. showRecord copies the
 * record to the labels and runs after each reset or save, so the record wins over what a label
 * held. Without a UserController the labels keep their text.
 */
#include "account/PersonalProfile.h"

#include "account/AccountScreens.h"
#include "account/Edit.h"
#include "account/FormFields.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "chrome/Palette.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace {

// What a detail reads before the player has given it.
std::string orDash(const std::string& value) { return value.empty() ? "\u2014" : value; }

}  // namespace

void PersonalProfile::Start() {
    for (engine::Node* hidden : {KycForm, Save, InputName, InputDob, Inputgender, Inputaddress, avtarchange})
        Nodes::setShown(hidden, false);
    Nodes::setShown(EditBtn, true);
    showRecord();
}

void PersonalProfile::FixedUpdate() {
    // Five degrees a step makes a full turn in 72 steps; a hidden indicator is left where it
    // stopped.
    if (loading && loading->activeInHierarchy()) loading->rotation += kSpinDegreesPerStep;
}

void PersonalProfile::showRecord() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    Nodes::setText(Email, orDash(user->Email));
    Nodes::setText(Name, orDash(user->Name));
    Nodes::setText(FullName, orDash(user->RealName));
    Nodes::setText(Mobile, orDash(user->Mobile));
    Nodes::setText(State, orDash(user->State));
    Nodes::setText(Dob, orDash(user->DOB));
    showGender(user->GENDER);
}

void PersonalProfile::showGender(const std::string& sex) {
    Nodes::setText(Gender, orDash(sex));
    // The choice in the inputs is lit.
    for (auto [button, value] : {std::pair{MaleBtn, "Male"}, std::pair{FemaleBtn, "Female"}})
        if (button && button->image()) button->image()->tint = sex == value ? Palette::primary : Palette::secondary;
}

// The row type is written ::Edit because inside this class plain Edit names the method. showRecord
// comes last, so a name or number that a Validate method put in its label gives way to the record.
void PersonalProfile::ShowPanel() {
    // The panel opens showing the details, whatever was left open in it.
    for (::Edit* row : {MobileEdit, UserNameEdit})
        if (row) row->Save();
    for (engine::Node* entry : {MobileEntry, UserNameEntry}) {
        FormFields::clear(entry);
        Nodes::setShown(entry, false);
    }
    editing(false);
    Nodes::setShown(ErrorMsg, false);
    Nodes::setShown(loading, false);
    isNameChange = false;
    isMobileChange = false;
    isGenderChange = false;
    showRecord();
}

void PersonalProfile::editing(bool on) {
    // Texts and inputs occupy the same places, so one set must be hidden whenever the other is
    // shown. Email, Name and Mobile are not in the list, as this mode does not edit them.
    for (engine::Node* text : {FullName, State, Dob, Gender}) Nodes::setShown(text, !on);
    for (engine::Node* input : {InputName, InputDob, Inputgender, Inputaddress, Save, avtarchange})
        Nodes::setShown(input, on);
    Nodes::setShown(EditBtn, !on);
}

void PersonalProfile::Edit() {
    // The inputs start from what is kept, so saving without a change changes nothing.
    if (const UserController* user = UserController::getInstance()) {
        // The inputs are filled from the record and not from the labels, which keeps the dash of
        // orDash out of them.
        FormFields::setText(InputName, user->RealName);
        FormFields::setText(InputDob, user->DOB);
        FormFields::setText(Inputaddress, user->State);
        showGender(user->GENDER);
    }
    editing(true);
}

void PersonalProfile::SaveDetails() {
    editing(false);
    if (UserController* user = UserController::getInstance()) {
        // An emptied input is stored as empty text; showRecord then displays it as a dash.
        user->RealName = FormFields::text(InputName);
        user->DOB = FormFields::text(InputDob);
        user->State = FormFields::text(Inputaddress);
    }
    showRecord();
}

void PersonalProfile::Toggle(const std::string& sex) {
    UserController* user = UserController::getInstance();
    if (!user) return;
    // The gender is written on the tap itself, so it does not wait for SaveDetails.
    user->GENDER = sex;
    isGenderChange = true;
    showGender(sex);
}

void PersonalProfile::Kyc() { Nodes::setShown(KycForm, true); }

bool PersonalProfile::ValidateMobile() {
    // Only the length is tested: 9 characters are refused, 10 pass. The number goes to the label
    // and not to the record, and the returned value tells the row's tick whether to close the
    // entry.
    if (FormFields::characters(FormFields::text(MobileEntry)) == kMobileLength) {
        Nodes::setShown(ErrorMsg, false);
        Nodes::setText(Mobile, FormFields::text(MobileEntry));
        isMobileChange = true;
        return true;
    }
    Nodes::setText(ErrorMsg, kBadMobile);
    Nodes::setShown(ErrorMsg, true);
    return false;
}

bool PersonalProfile::ValidateUserName() {
    // The text is read once, so the value tested is also the one shown. As with the mobile number,
    // the record is left as it is.
    const std::string typed = FormFields::text(UserNameEntry);
    if (typed.empty()) {
        Nodes::setText(ErrorMsg, kEmptyUserName);
        Nodes::setShown(ErrorMsg, true);
        return false;
    }
    Nodes::setShown(ErrorMsg, false);
    Nodes::setText(Name, typed);
    isNameChange = true;
    return true;
}

void PersonalProfile::DisconnectFacebook() {
    node().setActive(false);
    openScreen(node().engine(), "firstScene");
}

void PersonalProfile::closePanel() { node().setActive(false); }
