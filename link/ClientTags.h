/*
 * Fixes the message names as compile-time texts, each equal to its constant's name. The texts are
 * part of the message format, so changing one changes what all code using that constant sends or
 * compares.
 */
#pragma once

// Names of the messages the client sends to the table.
class ClientTags {
public:
    static constexpr const char* GAME_REQUEST = "GAME_REQUEST";
    static constexpr const char* REQUEST_NEW_CARD = "REQUEST_NEW_CARD";
    static constexpr const char* REQUEST_DEAL_CARD = "REQUEST_DEAL_CARD";
    static constexpr const char* MY_CARD = "MY_CARD";
    static constexpr const char* DECLARE = "DECLARE";
    static constexpr const char* DROP = "DROP";
    static constexpr const char* DONE = "DONE";
    static constexpr const char* UPDATE_CARD = "UPDATE_CARD";
    static constexpr const char* LEAVE_ROOM = "LEAVE_ROOM";
    static constexpr const char* FINAL_CARD = "FINAL_CARD";
    static constexpr const char* FINAL_CARD_DONE = "FINAL_CARD_DONE";
};
