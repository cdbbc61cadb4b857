/*
 * Turns one history record into the texts and colours of a row. init() reads the fields by key,
 * passes the amount and the balance through moneyText(), and picks the amount's ink and the
 * badge's tint from the parsed values. A record that is not an object gives empty texts.
 */
#include "wallet/TransactionRow.h"

#include <algorithm>
#include <cctype>

#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/MessageFields.h"
#include "wallet/Paise.h"

namespace {

std::string lowerStateText(std::string text) {
    // The character goes in as unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string TransactionRow::moneyText(const std::string& amount) {
    const auto paise = Paise::parseAmount(amount);
    return paise ? Paise::currencyText(*paise) : amount;
}

void TransactionRow::init(const nlohmann::json& record) {
    const auto field = [&record](const char* key) {
        return record.is_object() ? MessageFields::text(record, key) : std::string();
    };
    Nodes::setText(Date, field("c_date"));
    Nodes::setText(Description, field("description"));
    Nodes::setText(TransactionID, field("transaction_id"));
    const std::string amount = field("amount");
    Nodes::setText(Amount, moneyText(amount));
    if (Amount && Amount->text()) {
        const auto paise = Paise::parseAmount(amount);
        // The sign picks the ink: below zero is debit, while zero and text that does not parse
        // take the credit ink.
        Amount->text()->color = paise && *paise < 0 ? debitInk : creditInk;
    }
    Nodes::setText(Balance, moneyText(field("balance")));

    const std::string state = field("state");
    if (State) {
        State->setActive(!state.empty());
        Nodes::setText(State, state);
        // Lower case serves the comparison alone: "Pending" is shown as it came and still takes
        // the waiting tint.
        const std::string key = lowerStateText(state);
        if (State->image())
            State->image()->tint = key == "pending"                      ? waitingTint
                                   : key == "refused" || key == "failed" ? refusedTint
                                                                         : settledTint;
    }
}
