#pragma once
#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The form that changes the player's display name with CHANGE_NICK_NAME. It closes when the server has
// answered; on success the user record is refreshed. One request at a time.
class ChangeName : public engine::Component {
public:
    static constexpr const char* kEmptyName = "Enter Nick Name.";

    engine::Node* NickName = nullptr;
    engine::Node* SaveBtn = nullptr;

    void ChangeNameAction();
    void Close();

    void OnEnable() override;
    void OnDisable() override;

private:
    void answered(const WebAnswer& answer);

    WebRequests requests_;
};
