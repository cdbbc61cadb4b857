#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"

class WebRequests;

// The cash stakes the web API offers (PRE_ROOMS), fetched each time the game choice is shown, so the
// kind panels show only stakes the room server will open a table for. Until an answer arrives, or when
// the fetch fails, the panels keep the lobby settings' stakes and say so.
class StakeOffers : public engine::Component {
public:
    enum class State { Loading, Loaded, Failed };
    static constexpr const char* kFailedText = "Could not load today's tables; showing the usual stakes.";

    // Raised when an answer (or a failure) changes what the panels should show.
    static inline engine::Event<> onOffersChanged;

    StakeOffers();
    ~StakeOffers() override;

    void OnEnable() override;
    void OnDisable() override;

    State state() const { return state_; }
    // The offered stakes of a cash table of that kind, variant and seats, lowest first; empty when none
    // is offered or nothing is loaded.
    std::vector<float> stakes(int varient, int varientType, int seats) const;
    // Reads a PRE_ROOMS answer's data; entries that do not parse are skipped.
    void read(const nlohmann::json& data);

private:
    struct Offer {
        int gameType;
        int varient;
        int varientType;
        int seats;
        float price;
    };
    void fetch();
    void fail(const std::string& why);

    std::unique_ptr<WebRequests> web_;
    std::vector<Offer> offers_;
    State state_ = State::Loading;
};
