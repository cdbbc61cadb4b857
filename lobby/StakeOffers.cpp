/*
 * Fetches the offers on each enable, keeps the entries that parse, and answers queries for the
 * stakes of one table type. Each failure, whether of the network, the JSON, the server's answer or
 * the post itself, ends in fail, and a good answer ends in read. Both update the state before
 * raising onOffersChanged, so a listener that asks back sees the new values.
 */
#include "lobby/StakeOffers.h"

#include <algorithm>
#include <optional>

#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "engine/Debug.h"
#include "link/Game.h"
#include "link/MessageFields.h"
#include "lobby/StakeText.h"

using engine::Debug;

StakeOffers::StakeOffers() : web_(std::make_unique<WebRequests>()) {}
// Defined here because the header only forward-declares WebRequests, and the unique_ptr needs the
// full type to delete it.
StakeOffers::~StakeOffers() = default;

void StakeOffers::OnEnable() { fetch(); }

// The handlers capture this, so pending requests are cancelled when the component is disabled.
void StakeOffers::OnDisable() { web_->cancelAll(); }

void StakeOffers::fetch() {
    WebRequests::Handlers handlers;
    handlers.networkError = [this](const std::string& error) { fail(error); };
    handlers.unreadable = [this] { fail("the answer is not JSON"); };
    handlers.answer = [this](const WebAnswer& answer) {
        if (!answer.isOk()) return fail("refused: " + answer.message());
        read(answer.data());
    };
    try {
        web_->post(engine(), WebOperations::PRE_ROOMS(), std::move(handlers));
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void StakeOffers::fail(const std::string& why) {
    Debug::Log("stake offers: not loaded: " + why);
    // Offers from an earlier answer stay good; only a first failure changes what is shown.
    if (state_ == State::Loaded) return;
    state_ = State::Failed;
    onOffersChanged.raise();
}

// The list is built aside and then replaces the old one whole, so offers missing from the new
// answer disappear. Data that is not an array gives an empty list, yet still counts as Loaded.
void StakeOffers::read(const nlohmann::json& data) {
    std::vector<Offer> offers;
    if (data.is_array()) {
        for (const nlohmann::json& entry : data) {
            if (!entry.is_object()) continue;
            const auto field = [&entry](const char* key) {
                return MessageFields::parseInt32(MessageFields::text(entry, key));
            };
            const auto gameType = field("game_type");
            const auto varient = field("game_veriant");
            const auto varientType = field("veriant_type");
            const auto seats = field("max_player");
            const std::optional<float> price = StakeText::parse(MessageFields::text(entry, "price"));
            // This tests whether each field was read, not its value, so a 0 is accepted. One bad
            // field drops only its own entry.
            if (!gameType || !varient || !varientType || !seats || !price) {
                Debug::Log("stake offers: skipped an offer that does not read: " + entry.dump());
                continue;
            }
            offers.push_back({*gameType, *varient, *varientType, *seats, *price});
        }
    }
    offers_ = std::move(offers);
    state_ = State::Loaded;
    onOffersChanged.raise();
}

// Cash offers only. Matching prices of 25, 10 and 25 come out as 10, 25.
std::vector<float> StakeOffers::stakes(int varient, int varientType, int seats) const {
    std::vector<float> out;
    for (const Offer& offer : offers_) {
        if (offer.gameType != Game::CASH || offer.varient != varient || offer.varientType != varientType ||
            offer.seats != seats)
            continue;
        // Prices are compared in paise, so floats that round to the same amount count as one
        // stake: 0.1 is 10 paise however its last bits fall.
        const bool known = std::any_of(out.begin(), out.end(), [&offer](float price) {
            return StakeText::paise(price) == StakeText::paise(offer.price);
        });
        if (!known) out.push_back(offer.price);
    }
    std::sort(out.begin(), out.end());
    return out;
}
