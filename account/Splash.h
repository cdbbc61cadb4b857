#pragma once
#include <array>
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

class AppLoading;

// The start screen: restores the stored player with USER_INFO and goes to the rummy lobby, or shows
// the sign-in choices when nobody is stored or the restore is refused (which signs the player out).
class Splash : public engine::Component {
public:
    // The screens the choice buttons open, by position.
    static constexpr std::array<const char*, 4> kScreens = {"Splash", "LoginScene", "CreateAccount", "RummyLobby"};
    static constexpr float kSpinDegreesPerStep = 5;
    static constexpr const char* kSignInError = "There is an error. Please try again! ";
    // Why the stored player was not restored, when nobody refused them (they stay stored).
    static constexpr const char* kUnreachable = "Can't reach the server. Check your connection and try again.";
    static constexpr const char* kServerTrouble = "The server could not sign you in just now. Please try again.";

    engine::Node* View = nullptr;
    engine::Node* loading = nullptr;
    engine::Node* webLoading = nullptr;
    engine::Node* MessageNew = nullptr;
    engine::Node* location = nullptr;
    AppLoading* loadingLabel = nullptr;

    void MoveToNext(int index);
    // The external sign-in entry: the JSON text of a user object.
    void updateMessage(const std::string& value);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void restore(const std::string& connectionId);
    void restored(const WebAnswer& answer);
    // The sign-in choices, with the reason on the message line.
    void showChoices(const std::string& reason);
    void showLoading(bool shown);

    WebRequests requests_;
};
