#pragma once
#include <string>

#include "engine/Event.h"

namespace engine {

// An editable text facet. setText is what typing does: it raises onValueChanged; endEdit raises onEndEdit.
struct InputField {
    enum class Content { Standard, Password, Email, Number, Phone };

    std::string text;
    std::string placeholder;
    bool interactable = true;
    Content content = Content::Standard;
    int characterLimit = 0;  // 0 = no limit, counted in bytes of UTF-8
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void setText(std::string value) {
        if (!interactable) return;
        if (characterLimit > 0 && static_cast<int>(value.size()) > characterLimit) value.resize(characterLimit);
        if (value == text) return;
        text = std::move(value);
        onValueChanged.raise(text);
    }
    void endEdit() { onEndEdit.raise(text); }
};

}  // namespace engine
