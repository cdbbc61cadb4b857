// Sequences of server messages into a live table screen with the hand, with virtual time passing between
// them. Most messages are real tags whose fields the input picks (player ids of the table and strangers,
// numbers at and past every edge the table counts with, flags, texts, card objects, card arrays, room
// data, fields of the wrong type or missing); some are raw text. After every message: nothing crashed,
// the hand holds at most 14 cards, and every card picture shown anywhere on the table is a real one.
//
// One engine for the process; every input starts from a fresh run's state, as the test harness gives:
// the screen built anew, fresh single-instance records, stored preferences emptied and the shared
// statics back to their start values.
//
// Input: records of [op] then, for op % 8 == 0, a raw text ([len hi][len lo][bytes]), otherwise a tag
// index and one selector byte (plus value bytes) per field of that tag; then a time byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserController.h"
#include "engine/Log.h"
#include "engine/MemoryPrefs.h"
#include "engine/Node.h"
#include "hand/CardHolderScript.h"
#include "hand/SharedState.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/TurnManager.h"
#include "results/ResultsLayout.h"
#include "table/CardRecord.h"
#include "table/GameScene.h"
#include "table/HandCards.h"
#include "table/JokerCardScript.h"
#include "table/Player.h"
#include "tests/support/Harness.h"

using json = nlohmann::json;

namespace {

constexpr const char* kMe = "7";
constexpr int kMessages = 48;

class DroppingLog : public engine::Log {
protected:
    void writeLine(const std::string&) override {}
};

// The bytes of one input, read front to back; past the end every read gives zero.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string text(std::size_t length) {
        const std::size_t n = std::min(length, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum class Kind { Player, Number, Flag, Text, Card, Cards, Pairs, RoomData, Faces };

struct Field {
    const char* key;
    Kind kind;
};

struct TagFields {
    const char* tag;
    std::vector<Field> fields;
};

// The card keys at a message's top level.
const std::vector<Field> kFlatCard = {{"RANK", Kind::Number},
                                      {"CARD_INDEX", Kind::Number},
                                      {"SUIT", Kind::Number},
                                      {"INDEX", Kind::Number},
                                      {"JOKER", Kind::Flag}};

std::vector<Field> plus(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<TagFields>& catalogue() {
    static const std::vector<TagFields> tags = {
        {"ROOM_INFO",
         {{"PLAYER_NAME", Kind::Number},
          {"ROOM_ID", Kind::Text},
          {"ROUND", Kind::Number},
          {"Verient", Kind::Number},
          {"VerientType", Kind::Number},
          {"GAME_ENTRY", Kind::Number},
          {"Price", Kind::Number},
          {"ROOM_DATA", Kind::RoomData}}},
        {"ROOM_META", {{"PLAYER", Kind::Player}, {"GameType", Kind::Number}, {"Table", Kind::Number}}},
        {"WAITING_FOR_PLAYER", {}},
        {"PLAYER_WAITING", {{"ROOM_MESSAGE", Kind::Text}}},
        {"NEW_GAME_WAITING", {{"ROOM_MESSAGE", Kind::Text}}},
        {"REARRANGE_SEAT", {{"ROOM_MESSAGE", Kind::Text}}},
        {"WAITING_FOR_NEXT_ROUND", {}},
        {"GAME_STATE", {{"VALUE", Kind::Number}}},
        {"REMOVE_PLAYER", {{"PLAYER", Kind::Player}, {"DISPLAY_NAME", Kind::Text}}},
        {"LEAVE_TABLE", {{"PLAYER", Kind::Player}}},
        {"LEAVE_FOR_COIN", {{"PLAYER", Kind::Player}}},
        {"ROOM_FULL", {{"PLAYER", Kind::Player}}},
        {"NO_OPPONENT", {}},
        {"CLOSE_ROOM", {}},
        {"CONNECTION", {}},
        {"START_DEAL", {}},
        {"TOSS_CARD", plus({{"PLAYER", Kind::Player}}, kFlatCard)},
        {"TOSS_WINNER", {{"DISPLAY_NAME", Kind::Text}}},
        {"DEALER", {{"PLAYER", Kind::Player}}},
        {"JOKER_CARD", kFlatCard},
        {"OPEN_CARD", kFlatCard},
        {"CLOSE_CARD", {{"VALUE", Kind::Text}}},
        {"CARDS_INFO", {{"PLAYER", Kind::Player}, {"CARDS", Kind::Cards}}},
        {"CARDS", {{"PLAYER", Kind::Player}}},
        {"CARD_HISTORY", {{"CARDS", Kind::Faces}}},
        {"TURN", {{"PLAYER", Kind::Player}, {"DISPLAY_NAME", Kind::Text}, {"TIME", Kind::Number}}},
        {"CURRENT_TURN", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Player}, {"DISPLAY_NAME", Kind::Text}}},
        {"TIME",
         {{"PLAYER", Kind::Player}, {"VALUE", Kind::Number}, {"TIMER_TYPE", Kind::Flag}, {"TURN_ID", Kind::Text}}},
        {"TIMER_STOP", {{"PLAYER", Kind::Player}}},
        {"YOUR_NEW_CARD", plus({{"PLAYER", Kind::Player}}, kFlatCard)},
        {"YOUR_DEAL_CARD", plus({{"PLAYER", Kind::Player}}, kFlatCard)},
        {"CANT_PICK", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"MY_CARD", {{"PLAYER", Kind::Player}, {"INDEX", Kind::Number}, {"VALUE", Kind::Text}}},
        {"LEAVE_EXTRA_CARD", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Number}, {"CARD_TYPE", Kind::Text}}},
        {"PLAYER_DISCARD", {{"PLAYER_ID", Kind::Player}, {"CARDS", Kind::Pairs}}},
        {"DONE", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"SORT_BTN", {{"PLAYER", Kind::Player}}},
        {"GROUP_INFO", {{"PLAYER", Kind::Player}, {"GROUP_NUMBER", Kind::Number}, {"VALUE", Kind::Number}}},
        {"AUTO_DROP_STATUS", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Flag}}},
        {"PLAYER_STATE", {{"PLAYER", Kind::Player}, {"STATUS", Kind::Flag}, {"VALUE", Kind::Flag}}},
        {"PACK_PLAYER", {{"PLAYER", Kind::Player}, {"DISPLAY_NAME", Kind::Text}}},
        {"PACK_MESSAGE", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"REQUEST_DECLARE", {}},
        {"REQUEST_SHOW_CARD",
         {{"PLAYER", Kind::Player}, {"DISPLAY_NAME", Kind::Text}, {"TIME", Kind::Number}, {"VALUE", Kind::Text}}},
        {"GAME_FINISH", {{"PLAYER", Kind::Player}, {"TIME", Kind::Number}, {"VALUE", Kind::Text}}},
        {"VALID_DACLARATION", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"INVALID_DACLARATION", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"DONT_SHOW", {{"PLAYER", Kind::Player}, {"ROOM_MESSAGE", Kind::Text}}},
        {"TOTAL_POINT",
         {{"PLAYER", Kind::Player}, {"STATE", Kind::Number}, {"SCORE", Kind::Number}, {"VALUE", Kind::Number}}},
        {"RESULT",
         {{"PLAYER", Kind::Player},
          {"DISPLAY_NAME", Kind::Text},
          {"WINNER", Kind::Flag},
          {"VALUE", Kind::Cards},
          {"POINT", Kind::Number},
          {"SCORE", Kind::Number},
          {"PACK_STATE", Kind::Text}}},
        {"RESULT_MESSAGE", {{"ROOM_MESSAGE", Kind::Text}}},
        {"REMOVE_SCORE_BOARD", {}},
        {"REMOVE_ALL_CARDS", {}},
        {"REMOVE_MESSAGE", {}},
        {"ROUND_FINISH", {}},
        {"WINNER", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Number}}},
        {"LOSS_GAME", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Number}}},
        {"GAME_WINNER", {{"PLAYER", Kind::Player}}},
        {"SHOW_SPLIT_BUTTON", {{"PLAYER", Kind::Player}}},
        {"HIDE_SPLIT_BUTTON", {}},
        {"REQUEST_FOR_SPLIT", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"CANCEL_SPLIT", {{"VALUE", Kind::Text}}},
        {"SHOW_REJOIN_BUTTON", {{"PLAYER", Kind::Player}, {"VALUE", Kind::Text}}},
        {"RE_JOIN", {{"VALUE", Kind::Text}}},
        {"SYNCHRONIZE",
         {{"PLAYER", Kind::Player},
          {"SORT", Kind::Flag},
          {"ACCEPT_PANEL", Kind::Flag},
          {"FINAL_POP", Kind::Flag},
          {"DEACLARE", Kind::Flag},
          {"TIME", Kind::Number},
          {"MESSAGE", Kind::Text},
          {"MESSAGE_PANEL", Kind::Flag}}},
        {"SYNCHRONIZE_GAME", {{"RESULT_PANEL", Kind::Flag}, {"NEW_GAME", Kind::Flag}}},
        {"GAME_OBJECT_STATUS", {{"PLAYER", Kind::Player}, {"OBJECT", Kind::Number}, {"VALUE", Kind::Flag}}},
        {"SYNCHRONIZED_PLAYER", {{"PLAYER_ID", Kind::Player}, {"STATUS", Kind::Flag}, {"CARDS", Kind::Cards}}},
    };
    return tags;
}

const char* const kPlayers[] = {kMe, "8", "9", "10", "11", "12", "55", "", "-1", "07", " 7", "7\u0000"};
const char* const kNumbers[] = {"-1", "0",  "1",  "2",   "3",   "4",          "5",          "6",          "7",
                                "8",  "13", "14", "15",  "26",  "30",         "52",         "53",         "54",
                                "99", "-2", "",   "1.5", "x12", "2147483647", "2147483648", "-2147483649"};
const char* const kFlags[] = {"true", "false", "1", "0", "TRUE", "", "yes"};

json value(Kind kind, Bytes& in, int depth);

json pick(const char* const* pool, std::size_t n, Bytes& in) { return pool[in.next() % n]; }

json number(Bytes& in) {
    const std::uint8_t how = in.next();
    if (how % 5 == 0) {
        // A number from the input itself, as text or as a JSON number.
        const std::int32_t raw = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.next()) << 24 |
                                                           static_cast<std::uint32_t>(in.next()) << 16 |
                                                           static_cast<std::uint32_t>(in.next()) << 8 | in.next());
        return how % 2 ? json(std::to_string(raw)) : json(raw);
    }
    if (how % 5 == 1) return json(static_cast<int>(in.next()) - 2);
    return pick(kNumbers, std::size(kNumbers), in);
}

json cardObject(Bytes& in, int depth) {
    json card = json::object();
    for (const Field& f : kFlatCard) {
        const json v = value(f.kind, in, depth + 1);
        if (!v.is_discarded()) card[f.key] = v;
    }
    return card;
}

json roomEntry(Bytes& in, int depth) {
    json entry = json::object();
    const Field fields[] = {{"PLAYER_ID", Kind::Player},     {"TABLE_NUMBER", Kind::Number},
                            {"PLAYER_STATUS", Kind::Number}, {"STATUS", Kind::Flag},
                            {"DISPLAY_NAME", Kind::Text},    {"CARDS", Kind::Cards}};
    for (const Field& f : fields) {
        const json v = value(f.kind, in, depth + 1);
        if (!v.is_discarded()) entry[f.key] = v;
    }
    return entry;
}

// A field's value as the selector byte says: missing, of a wrong type, or of its own kind.
json value(Kind kind, Bytes& in, int depth) {
    const std::uint8_t selector = in.next();
    if (selector % 8 == 0) return json(json::value_t::discarded);
    if (selector % 8 == 1 || depth > 3) {
        switch ((selector / 8) % 5) {
            case 0:
                return nullptr;
            case 1:
                return 7;
            case 2:
                return json::array();
            case 3:
                return json::object();
            default:
                return true;
        }
    }
    switch (kind) {
        case Kind::Player:
            return pick(kPlayers, std::size(kPlayers), in);
        case Kind::Number:
            return number(in);
        case Kind::Flag:
            return selector % 8 == 2 ? json(in.next() % 2 == 0) : pick(kFlags, std::size(kFlags), in);
        case Kind::Text:
            return in.text(in.next() % 24);
        case Kind::Card:
            return cardObject(in, depth);
        case Kind::Cards: {
            json cards = json::array();
            const int n = in.next() % 20;
            for (int i = 0; i < n && !in.done(); ++i) cards.push_back(cardObject(in, depth));
            return cards;
        }
        case Kind::Pairs: {
            json pairs = json::array();
            const int n = in.next() % 16;
            for (int i = 0; i < n && !in.done(); ++i)
                pairs.push_back(json::array({number(in), pick(kNumbers, std::size(kNumbers), in)}));
            return pairs;
        }
        case Kind::RoomData: {
            json entries = json::array();
            const int n = in.next() % 8;
            for (int i = 0; i < n && !in.done(); ++i) entries.push_back(roomEntry(in, depth));
            return entries;
        }
        case Kind::Faces: {
            json faces = json::array();
            const int n = in.next() % 24;
            for (int i = 0; i < n && !in.done(); ++i) faces.push_back(number(in));
            return faces;
        }
    }
    return nullptr;
}

std::string message(Bytes& in) {
    const std::uint8_t op = in.next();
    if (op % 8 == 0) {
        const std::size_t length = static_cast<std::size_t>(in.next()) << 8 | in.next();
        return in.text(length);
    }
    const auto& tags = catalogue();
    const TagFields& tag = tags[in.next() % tags.size()];
    json m = {{"TAG", tag.tag}};
    for (const Field& f : tag.fields) {
        json v = value(f.kind, in, 0);
        if (!v.is_discarded()) m[f.key] = std::move(v);
    }
    // Texts from the input may be invalid UTF-8; the server's JSON writer would not send that either.
    return m.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A picture of the card set: "cards/<face code>" with a code the pictures have, the back included, or the
// empty open deck's outline.
bool realCardPicture(const std::string& sprite) {
    const std::string_view name(sprite);
    if (name.rfind("cards/", 0) != 0) return true;  // not a card picture
    if (name == "cards/blankcard") return true;
    const std::string_view code = name.substr(6);
    if (code.empty() || code.size() > 3) return false;
    std::size_t at = code[0] == '-' ? 1 : 0;
    if (at == code.size()) return false;
    int n = 0;
    for (; at < code.size(); ++at) {
        if (code[at] < '0' || code[at] > '9') return false;
        n = n * 10 + (code[at] - '0');
    }
    return Pellora::CardRecord::isPictureCode(code[0] == '-' ? -n : n);
}

void checkPictures(const engine::Node& node) {
    if (!node.activeSelf() || node.destroyed()) return;
    if (node.image() && !realCardPicture(node.image()->sprite)) {
        std::fprintf(stderr, "%s shows \"%s\"\n", node.path().c_str(), node.image()->sprite.c_str());
        std::abort();
    }
    for (const auto& child : node.children()) checkPictures(*child);
}

class Table {
public:
    Table() {
        h.engine().setLog(std::make_unique<DroppingLog>());
        h.registerScreen("GameScene", Pellora::ResultsLayout::buildScreen);
        h.registerScreen("RummyLobby", [](engine::Node&) {});
        h.registerScreen("Blank", [](engine::Node&) {});
    }

    // Everything a fresh run starts from: a new screen, new single instances, no stored preferences.
    void reset() {
        h.open("Blank");
        // A single instance takes its node out to a root of its own, so each goes by itself.
        if (Pellora::TurnManager* turn = Pellora::TurnManager::getInstance()) turn->node().destroy();
        if (GameManager* session = GameManager::getInstance()) session->node().destroy();
        if (UserController* user = UserController::getInstance()) user->node().destroy();
        if (records_) records_->destroy();
        h.frame(0);
        if (Pellora::TurnManager::getInstance() || GameManager::getInstance() || UserController::getInstance()) {
            std::fprintf(stderr, "a single instance outlived the reset\n");
            std::abort();
        }
        Pellora::SharedState::reset();
        Pellora::Player::isTurnOn = false;
        Pellora::JokerCardScript::jokerCard.clear();
        h.engine().setPrefs(std::make_unique<engine::MemoryPrefs>());
        h.room().sent.clear();
        h.platform().toasts.clear();
        h.platform().shares.clear();
        h.platform().openedUrls.clear();
        h.audio().played.clear();
        h.audio().stopped.clear();

        records_ = &h.engine().createRoot("Records");
        auto& session = records_->addChild("GameManager").addComponent<GameManager>();
        auto& user = records_->addChild("UserController").addComponent<UserController>();
        h.engine().dontDestroyOnLoad(*records_);
        user.ConnectionId = kMe;
        user.Name = "Asha";
        session.GameType = 1;
        session.Varient = 1;
        session.NumberofUser = 6;
        h.open("GameScene");
    }

    void check() const {
        const engine::Node* canvas = h.tryNode("GameScene/Canvas");
        if (!canvas) return;  // the table sent the player to the lobby
        if (const auto* scene = canvas->getComponent<Pellora::GameScene>()) {
            const int held = Pellora::HandCards::count(scene->cardHolder);
            const int shown = scene->cardHolder ? scene->cardHolder->shownCardCount() : 0;
            if (held > 14 || shown > 14) {
                std::fprintf(stderr, "the hand holds %d cards (%d shown)\n", held, shown);
                std::abort();
            }
        }
        checkPictures(*canvas);
    }

    Harness h;

private:
    engine::Node* records_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Table table;
    table.reset();
    Bytes in(data, size);
    for (int messages = 0; !in.done() && messages < kMessages; ++messages) {
        const std::string text = message(in);
        table.h.chat(text);
        // Mostly a few frames, at times the better part of a turn's second or a long wait; frames of
        // 0.05 s still step through every delayed call and tween the table starts.
        const std::uint8_t time = in.next();
        if (time >= 0xf0)
            table.h.advance(3.0, 0.25);
        else
            table.h.advance((time % 16) * 0.05, 0.05);
        table.check();
    }
    return 0;
}
