#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace Pellora {

class SplitResult;

// Shows the final shares of a split whether or not the result panel is open.
class ResultController : public engine::Component {
public:
    SplitResult* splitResultPanel = nullptr;

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
