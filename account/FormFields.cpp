/*
 * Small stateless helpers that let the account panels work with widgets that may be missing: reads
 * then give empty text or false, and writes do nothing. The rest measure typed text and turn
 * amounts into text and back into checked digits.
 */
#include "account/FormFields.h"

#include <charconv>

#include "chrome/PopUpController.h"
#include "engine/Node.h"

std::string FormFields::text(const engine::Node* input) {
    return input && input->inputField() ? input->inputField()->text : std::string();
}

void FormFields::setText(engine::Node* input, const std::string& value) {
    if (!input || !input->inputField()) return;
    // The app writes a locked field too; setText is what typing does and a locked field refuses it.
    input->inputField()->text = value;
}

void FormFields::clear(engine::Node* input) { setText(input, ""); }

void FormFields::setEditable(engine::Node* input, bool editable) {
    if (input && input->inputField()) input->inputField()->interactable = editable;
}

void FormFields::setInteractable(engine::Node* button, bool interactable) {
    if (button && button->button()) button->button()->interactable = interactable;
}

bool FormFields::interactable(const engine::Node* button) {
    return button && button->button() && button->button()->interactable;
}

// Without a popup controller the message is dropped and the caller carries on.
void FormFields::popup(const std::string& title, const std::string& description) {
    if (PopUpController* popUp = PopUpController::getInstance()) popUp->Show(title, description);
}

std::size_t FormFields::characters(const std::string& utf8) {
    std::size_t count = 0;
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx, so skipping those
    // counts characters: "é" is two bytes and counts one.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// With no precision given, to_chars picks the fewest digits that read back as the same float. Even
// the largest float, 39 digits in fixed form, fits the buffer.
std::string FormFields::amountText(float value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::optional<std::string> FormFields::positiveWholeNumber(const std::string& typed) {
    if (typed.empty()) return std::nullopt;
    // Only the ASCII digits pass, so "+5", "1.5" and digits of other scripts are refused.
    for (const char c : typed)
        if (c < '0' || c > '9') return std::nullopt;
    // Zeros go before the length is checked, so padding does not count: "00250" gives "250", "000"
    // gives nothing, and "1000000000" is refused for its ten digits.
    const auto first = typed.find_first_not_of('0');
    if (first == std::string::npos) return std::nullopt;
    std::string digits = typed.substr(first);
    // A payment the page could not hold is a typing slip, not an amount.
    if (digits.size() > 9) return std::nullopt;
    return digits;
}
