#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace Pellora {

// The closed deck: remembers the last value announced for it ("CLOSE_CARD"), which tells the table a
// deal is running.
class closeDeckScript : public engine::Component {
public:
    std::string closeCardNumber;

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
