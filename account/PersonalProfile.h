#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

class Edit;

// The player's personal details as the device keeps them: e-mail, user name, full name, mobile, state,
// date of birth and gender. Edit shows the inputs in place of the texts; SaveDetails writes the full
// name, date of birth and state into the user record only (nothing is sent; the next refresh brings the
// server's name back). The user-name and mobile entries check what was typed.
class PersonalProfile : public engine::Component {
public:
    static constexpr float kSpinDegreesPerStep = 5;
    static constexpr std::size_t kMobileLength = 10;
    static constexpr const char* kBadMobile = "Please Enter 10 digit mobile number?";
    static constexpr const char* kEmptyUserName = "Please enter your name?";

    engine::Node* Email = nullptr;
    engine::Node* Name = nullptr;
    engine::Node* FullName = nullptr;
    engine::Node* Mobile = nullptr;
    engine::Node* State = nullptr;
    engine::Node* Dob = nullptr;
    engine::Node* Gender = nullptr;
    engine::Node* KycForm = nullptr;
    engine::Node* Save = nullptr;
    engine::Node* EditBtn = nullptr;
    engine::Node* InputName = nullptr;
    engine::Node* InputDob = nullptr;
    engine::Node* Inputgender = nullptr;
    engine::Node* Inputaddress = nullptr;
    engine::Node* avtarchange = nullptr;
    engine::Node* MaleBtn = nullptr;
    engine::Node* FemaleBtn = nullptr;
    engine::Node* MobileEntry = nullptr;
    engine::Node* UserNameEntry = nullptr;
    // The switches that open the two entries in their rows.
    ::Edit* MobileEdit = nullptr;
    ::Edit* UserNameEdit = nullptr;
    engine::Node* ErrorMsg = nullptr;
    engine::Node* loading = nullptr;
    bool isNameChange = false;
    bool isMobileChange = false;
    bool isGenderChange = false;

    void ShowPanel();
    void Edit();
    void SaveDetails();
    void Toggle(const std::string& sex);
    void Kyc();
    bool ValidateMobile();
    bool ValidateUserName();
    void DisconnectFacebook();
    void closePanel();

    void Start() override;
    void FixedUpdate() override;

private:
    void showRecord();
    void showGender(const std::string& sex);
    void editing(bool on);
};
