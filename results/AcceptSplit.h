#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

class SplitResult;

// The question to the other players when one asks for a split. An answer hides both buttons and keeps the
// panel open with its message until the server hides it; every new question shows both buttons again.
class AcceptSplit : public engine::Component {
public:
    engine::Node* Message = nullptr;
    engine::Node* YesButton = nullptr;
    engine::Node* NoButton = nullptr;
    SplitResult* splitResultPanel = nullptr;

    void setMessage(const std::string& msg);
    void yesAction();
    void noAction();

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
    void showButtons(bool shown);
};

}  // namespace Pellora
