#include "link/ChatMessage.h"

#include "link/FastJsonReader.h"
#include "link/MessageFields.h"
#include "link/Tags.h"

void ChatMessage::parse() const {
    if (parsed_) return;
    parsed_ = true;
    // No exceptions: a text that is not JSON is an ordinary case, ignored by every subscriber.
    value_ = FastJsonReader::parse(text_);
    if (!value_.is_object()) {
        value_ = nlohmann::json();
        return;
    }
    tag_ = MessageFields::text(value_, Tags::TAG);
}

const nlohmann::json* ChatMessage::object() const {
    parse();
    return value_.is_object() ? &value_ : nullptr;
}

const std::string& ChatMessage::tag() const {
    parse();
    return tag_;
}
