#pragma once

namespace engine {
class Node;
}

class InfoPopUp;
class RateApplication;
class quitApplication;

// The app's small pop-ups, each built hidden under `parent` as a dim layer with its card "Box":
// "quitApplication" (yes quits the app), "RatePanel" (five stars, rate now, later) and "InfoPopUp"
// (the rules of the session's kind of game).
class SmallPopUpsLayout {
public:
    static quitApplication& buildQuitApplication(engine::Node& parent);
    static RateApplication& buildRatePanel(engine::Node& parent);
    static InfoPopUp& buildInfoPopUp(engine::Node& parent);
};
