/*
 * Keeps string keys next to the integers that go with them. The integers are unique only within
 * their own group: 1 is POINT, Rummy, Public, Create and CASH alike, so a number means nothing
 * without knowing which key it belongs to.
 */
#pragma once

// A table's kind: keys of the room properties and stored preferences, and their values.
class Game {
public:
    static constexpr const char* Type = "GameType";
    // The same text as Type, so both constants reach the same entry.
    static constexpr const char* GameType = "GameType";
    static constexpr const char* RummyType = "RummyType";
    static constexpr const char* Verient = "Verient";
    // GameController::getCoinPrefix compares the session's Varient with this value and returns
    // "pts" for the others.
    static constexpr int POINT = 1;
    static constexpr int DEAL = 2;
    static constexpr int POOL = 3;
    static constexpr const char* VerientType = "VerientType";
    static constexpr int NONE = 0;
    // From here the value repeats the number in the name, so Best_of_2 equals DEAL and Table_2.
    static constexpr int Best_of_2 = 2;
    static constexpr int Best_of_3 = 3;
    static constexpr int Best_of_6 = 6;
    static constexpr int Pool_101 = 101;
    static constexpr int Pool_201 = 201;
    static constexpr const char* Table = "Table";
    static constexpr int Table_2 = 2;
    static constexpr int Table_6 = 6;
    static constexpr const char* Price = "Price";
    static constexpr const char* DOMAIN = "DOMAIN";
    static constexpr int Rummy = 1;
    static constexpr int Roulette = 2;
    static constexpr int TeenPatti = 3;
    static constexpr const char* GameMode = "GameMode";
    static constexpr int Public = 1;
    static constexpr int Private = 2;
    static constexpr const char* TableMode = "TableMode";
    static constexpr int Create = 1;
    static constexpr int Join = 2;
    static constexpr const char* SOUND = "SOUND";
    static constexpr const char* NOTIFICATION = "NOTIFICATION";
    static constexpr const char* VIBRATION = "VIBRATION";
    static constexpr int CASH = 1;
    static constexpr int TOURNAMENT = 2;
    static constexpr int PRACTICE = 3;
    static constexpr int PRIVATE = 4;
};
