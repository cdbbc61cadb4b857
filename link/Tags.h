/*
 * Names the texts of the table's chat channel and of stored preferences, without behaviour or
 * state. Message names, field keys and preference keys stand in one flat list of the same type, so
 * only the place of use shows which kind a constant is. Each constant's name equals its text.
 * Changing the text of a preference key would leave values saved under the old key unread.
 */
#pragma once

// Message names, message keys and stored preference keys of the table's chat channel.
class Tags {
public:
    static constexpr const char* TAG = "TAG";
    static constexpr const char* START_DEAL = "START_DEAL";
    static constexpr const char* SESSION_ID = "SESSION_ID";
    static constexpr const char* TABLE_ID = "TABLE_ID";
    static constexpr const char* ACTIVE_TABLE = "ACTIVE_TABLE";
    static constexpr const char* TURN = "TURN";
    static constexpr const char* CARDS = "CARDS";
    // MessageFields::isLocalPlayer looks for this key first, but through its own literal, so a
    // changed text here would not reach it.
    static constexpr const char* PLAYER = "PLAYER";
    static constexpr const char* DOWNLOAD_LINK = "DOWNLOAD_LINK";
    static constexpr const char* API_LINK = "API_LINK";
    static constexpr const char* URL = "URL";
    static constexpr const char* ROOM_INFO = "ROOM_INFO";
    static constexpr const char* STATUS = "STATUS";
    static constexpr const char* FINISH = "FINISH";
    // TurnManager reads the number of a GAME_STATE message under this key, also through a literal
    // of its own.
    static constexpr const char* VALUE = "VALUE";
    static constexpr const char* TIMER_STOP = "TIMER_STOP";
    static constexpr const char* CONNECTION_STATUS = "CONNECTION_STATUS";
    static constexpr const char* WINNER = "WINNER";
    static constexpr const char* LOSS_GAME = "LOSS_GAME";
    static constexpr const char* LEAVE_TABLE = "LEAVE_TABLE";
    // SORTED_CARD begins with this text, so a prefix test would confuse the two.
    static constexpr const char* SORT = "SORT";
    static constexpr const char* SORTED_CARD = "SORTED_CARD";
    static constexpr const char* JOKER_CARD = "JOKER_CARD";
    static constexpr const char* OPEN_CARD = "OPEN_CARD";
    static constexpr const char* CLOSE_CARD = "CLOSE_CARD";
    static constexpr const char* LEAVE_EXTRA_CARD = "LEAVE_EXTRA_CARD";
    static constexpr const char* CARD_TYPE = "CARD_TYPE";
    static constexpr const char* DECK = "DECK";
    static constexpr const char* OPEN = "OPEN";
    static constexpr const char* PLAYER_STATE = "PLAYER_STATE";
    static constexpr const char* CARDS_STATE = "CARDS_STATE";
    static constexpr const char* CARDS_DETAIL = "CARDS_DETAIL";
    static constexpr const char* POSITION = "POSITION";
    static constexpr const char* RESULT = "RESULT";
    static constexpr const char* PACK_PLAYER = "PACK_PLAYER";
    static constexpr const char* ALL_PLAYER = "ALL_PLAYER";
    static constexpr const char* WAITING_FOR_NEXT_ROUND = "WAITING_FOR_NEXT_ROUND";
    static constexpr const char* WAITING_FOR_PLAYER = "WAITING_FOR_PLAYER";
};
