/*
 * Holds the server's message names and field keys as compile-time constants, so a mistyped
 * constant fails to compile instead of silently matching nothing. Each is a plain character
 * pointer: compare through std::string or std::string_view, because == between two pointers
 * compares addresses. Renaming a constant affects only this program, while changing its text
 * changes what is matched or sent.
 */
#pragma once

// Names of server messages and keys of their fields.
class ServerTags {
public:
    static constexpr const char* DEALER = "DEALER";
    static constexpr const char* CLOSE_ROOM = "CLOSE_ROOM";
    static constexpr const char* TOSS_CARD = "TOSS_CARD";
    static constexpr const char* CARD_HISTORY = "CARD_HISTORY";
    static constexpr const char* CARDS_INFO = "CARDS_INFO";
    static constexpr const char* YOUR_NEW_CARD = "YOUR_NEW_CARD";
    static constexpr const char* YOUR_DEAL_CARD = "YOUR_DEAL_CARD";
    static constexpr const char* REQUEST_DECLARE = "REQUEST_DECLARE";
    // Tags::PACK_PLAYER holds the same text, so a comparison by content cannot tell the two apart.
    static constexpr const char* PACK_PLAYER = "PACK_PLAYER";
    static constexpr const char* REMOVE_PLAYER = "REMOVE_PLAYER";
    static constexpr const char* TOTAL_POINT = "TOTAL_POINT";
    static constexpr const char* CURRENT_TURN = "CURRENT_TURN";
    static constexpr const char* SORT_BTN = "SORT_BTN";
    static constexpr const char* GAME_FINISH = "GAME_FINISH";
    static constexpr const char* REQUEST_SHOW_CARD = "REQUEST_SHOW_CARD";
    static constexpr const char* TOSS_WINNER = "TOSS_WINNER";
    // The next constant's text is the tail of this one, so match the whole text and do not search
    // for a part.
    static constexpr const char* INVALID_DACLARATION = "INVALID_DACLARATION";
    static constexpr const char* VALID_DACLARATION = "VALID_DACLARATION";
    static constexpr const char* PACK_MESSAGE = "PACK_MESSAGE";
    static constexpr const char* CONNECTION = "CONNECTION";
    static constexpr const char* RESULT_MESSAGE = "RESULT_MESSAGE";
    static constexpr const char* REMOVE_ALL_CARDS = "REMOVE_ALL_CARDS";
    static constexpr const char* REMOVE_SCORE_BOARD = "REMOVE_SCORE_BOARD";
    static constexpr const char* GAME_WINNER = "GAME_WINNER";
    static constexpr const char* POINT = "POINT";
    // The name differs from the text here: the key is "SCORE".
    static constexpr const char* PLAYER_SCORE = "SCORE";
    static constexpr const char* ROOM_DATA = "ROOM_DATA";
    static constexpr const char* PLAYER_ID = "PLAYER_ID";
    static constexpr const char* DISPLAY_NAME = "DISPLAY_NAME";
    static constexpr const char* PLAYER_STATUS = "PLAYER_STATUS";
    static constexpr const char* DEAL_START = "DEAL_START";
};
