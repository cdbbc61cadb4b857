#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace Pellora {

class SplitResult;

// The question to the player who asks for a split: the proposed shares come in while it is shown
// ("SPLIT_RESULT" not final), then the player asks the others or declines.
class AskSplitPanel : public engine::Component {
public:
    SplitResult* splitResultPanel = nullptr;

    void yesAction();
    void noAction();

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
