#!/usr/bin/env python3
"""Writes the seed corpus: real deal sequences as raw-text records of the fuzz input format
([0][length hi][length lo][text][time byte] per message)."""
import json
import os

ME, RAVI, MEERA = "7", "8", "9"


def card(face, cid):
    rank = 0 if face == 53 else (face - 1) % 13 + 1
    suit = 0 if face == 53 else (face - 1) // 13 + 1
    return {"RANK": str(rank), "CARD_INDEX": str(face), "SUIT": str(suit), "INDEX": str(cid), "JOKER": "false"}


def flat(msg, face, cid):
    msg.update(card(face, cid))
    return msg


def entry(pid, table, name, cards=None):
    e = {"PLAYER_ID": pid, "TABLE_NUMBER": str(table), "PLAYER_STATUS": "1", "STATUS": "true", "DISPLAY_NAME": name}
    if cards is not None:
        e["CARDS"] = cards
    return e


HAND = [card(f, i + 1) for i, f in enumerate([2, 5, 9, 15, 16, 17, 30, 31, 44, 45, 46, 52, 53])]


def room_info(cards=None):
    return {"TAG": "ROOM_INFO", "PLAYER_NAME": "-1", "ROOM_ID": "1042", "ROUND": "1", "Verient": "1",
            "VerientType": "0", "GAME_ENTRY": "10", "Price": "18",
            "ROOM_DATA": [entry(ME, 1, "Asha", cards), entry(RAVI, 2, "Ravi"), entry(MEERA, 3, "Meera")]}


def deal():
    return [room_info(), {"TAG": "GAME_STATE", "VALUE": "7"}, {"TAG": "START_DEAL"},
            flat({"TAG": "TOSS_CARD", "PLAYER": ME}, 12, 70), {"TAG": "TOSS_WINNER", "DISPLAY_NAME": "Ravi"},
            {"TAG": "DEALER", "PLAYER": RAVI}, flat({"TAG": "JOKER_CARD"}, 31, 90), flat({"TAG": "OPEN_CARD"}, 23, 91),
            {"TAG": "CARDS_INFO", "PLAYER": ME, "CARDS": HAND}]


def my_turn(face, cid):
    return [{"TAG": "TURN", "PLAYER": ME, "DISPLAY_NAME": "Asha", "TIME": "30"},
            {"TAG": "TIME", "PLAYER": ME, "VALUE": "29", "TIMER_TYPE": "true", "TURN_ID": "t1"},
            flat({"TAG": "YOUR_NEW_CARD", "PLAYER": ME}, face, cid),
            {"TAG": "MY_CARD", "PLAYER": ME, "INDEX": str(face), "VALUE": str(cid)}]


def their_turn(pid, face, cid):
    return [{"TAG": "TURN", "PLAYER": pid, "DISPLAY_NAME": "Ravi", "TIME": "30"},
            {"TAG": "TIME", "PLAYER": pid, "VALUE": "28", "TIMER_TYPE": "false", "TURN_ID": "t2"},
            flat({"TAG": "YOUR_DEAL_CARD", "PLAYER": pid}, 23, 91),
            {"TAG": "MY_CARD", "PLAYER": pid, "INDEX": str(face), "VALUE": "0"},
            {"TAG": "PLAYER_DISCARD", "PLAYER_ID": pid, "CARDS": [[str(face), "1"], ["23", "0"]]},
            flat({"TAG": "OPEN_CARD"}, face, cid)]


def resume():
    return [room_info(HAND[:4] + [card(-1, -1)] + HAND[4:]),
            {"TAG": "SYNCHRONIZE", "PLAYER": ME, "SORT": "true", "ACCEPT_PANEL": "false", "FINAL_POP": "false",
             "DEACLARE": "false", "TIME": "0", "MESSAGE": "", "MESSAGE_PANEL": "false"},
            {"TAG": "SYNCHRONIZE_GAME", "RESULT_PANEL": "false", "NEW_GAME": "false"},
            {"TAG": "GAME_OBJECT_STATUS", "PLAYER": ME, "OBJECT": "2", "VALUE": "true"},
            {"TAG": "SYNCHRONIZED_PLAYER", "PLAYER_ID": ME, "STATUS": "true", "CARDS": HAND}]


def show():
    return [{"TAG": "REQUEST_SHOW_CARD", "PLAYER": RAVI, "DISPLAY_NAME": "Ravi", "TIME": "30", "VALUE": "Declare"},
            {"TAG": "GAME_FINISH", "PLAYER": ME, "TIME": "30", "VALUE": "Ravi declared."},
            {"TAG": "VALID_DACLARATION", "PLAYER": RAVI, "VALUE": "Ravi wins"},
            {"TAG": "RESULT", "PLAYER": ME, "DISPLAY_NAME": "Asha", "WINNER": "false", "VALUE": HAND[:3] +
             [card(-1, -1)] + HAND[3:], "POINT": "40", "SCORE": "40", "PACK_STATE": "Lost"},
            {"TAG": "RESULT_MESSAGE", "ROOM_MESSAGE": "Next deal in 10 s"}, {"TAG": "ROUND_FINISH"},
            {"TAG": "NEW_GAME_WAITING", "ROOM_MESSAGE": "Waiting"}]


def record(msg, frames):
    text = json.dumps(msg, separators=(",", ":")).encode()
    return bytes([0, len(text) >> 8, len(text) & 0xff]) + text + bytes([frames])


def write(name, msgs, frames=30):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus-table_messages", name)
    with open(out, "wb") as f:
        f.write(b"".join(record(m, frames) for m in msgs))


write("deal", deal(), 40)
write("deal-turns", deal() + [{"TAG": "CONNECTION"}] + my_turn(40, 60) + their_turn(RAVI, 41, 61), 30)
write("resume", resume() + their_turn(MEERA, 42, 62), 10)
write("deal-show", deal() + my_turn(40, 60) + show(), 26)
write("double-draw", deal() + [my_turn(40, 60)[0], my_turn(40, 60)[2], my_turn(41, 61)[2]], 2)
