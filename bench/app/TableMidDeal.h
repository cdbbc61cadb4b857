#pragma once
#include <string>

class Harness;

// The real table screen "GameScene" in the middle of a deal at a six-seat Pool table: the hand dealt and
// sorted into groups, the wild joker and the open card out, every seat taken with its score, the dealer
// marked, one opponent dropped, another on the clock, a discard on its way to the open deck.
class TableMidDeal {
public:
    static constexpr const char* kScreen = "GameScene";
    // The session a joined table has and the screen registered; call before opening it.
    static void prepare(Harness& h);
    // The messages that bring the open screen to the middle of the deal, from the server's confirmation
    // of the join on.
    static void deal(Harness& h);
    // The room server's keep-alive to every table, and how often it comes.
    static constexpr double kKeepAliveSeconds = 5;
    static std::string keepAlive();
    // One tick of the clock of the opponent on turn, as the server sends it every second.
    static std::string tick(int secondsLeft);
};
