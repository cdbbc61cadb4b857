#include "tools/tableload/TableObserver.h"

namespace tableload {

namespace {

// Inside a chat push the table message is a JSON text, so its quotes arrive escaped.
constexpr std::string_view kQuote = "\\\"";

bool isMove(std::string_view tag) {
    // A closed draw reaches the other members as "YOUR_NEW_CARD", an open draw as "YOUR_DEAL_CARD", a discard
    // as "MY_CARD", a drop as "PACK_PLAYER" and a show (the declaration) as "REQUEST_SHOW_CARD".
    return tag == "YOUR_NEW_CARD" || tag == "YOUR_DEAL_CARD" || tag == "MY_CARD" || tag == "PACK_PLAYER" ||
           tag == "REQUEST_SHOW_CARD";
}

}  // namespace

std::string_view TableObserver::textField(std::string_view frame, std::string_view key) {
    std::string prefix;
    prefix.reserve(key.size() + 8);
    prefix.append(kQuote).append(key).append(kQuote).append(":").append(kQuote);
    const auto at = frame.find(prefix);
    if (at == std::string_view::npos) return {};
    const auto begin = at + prefix.size();
    const auto end = frame.find(kQuote, begin);
    if (end == std::string_view::npos) return {};
    return frame.substr(begin, end - begin);
}

std::string_view TableObserver::tagOf(std::string_view frame) {
    if (frame.find("\"sender\":\"game\"") == std::string_view::npos) return {};
    return textField(frame, "TAG");
}

void TableObserver::send(roomserver::Frame frame) {
    const std::string_view text = *frame;
    meter_.frameSent(text.size());
    const std::string_view tag = tagOf(text);
    if (tag == "TIME")
        onRummyTime(text);
    else if (tag == "BENCH")
        onBenchTick();
    else if (isMove(tag))
        meter_.moveMade();
    else if (tag == "START_DEAL")
        meter_.dealStarted();
    last_ = std::move(frame);
}

void TableObserver::onRummyTime(std::string_view frame) {
    ++timeTicks_;
    const std::int64_t now = meter_.tableNow();
    const std::string_view turn = textField(frame, "TURN_ID");
    if (turn != turnId_) {
        // A turn's first "TIME" leaves in the tick that starts the turn; its seconds count from there.
        turnId_.assign(turn);
        turnStartMillis_ = now;
    }
    const std::int64_t second = (now - turnStartMillis_) / 1000;
    meter_.tickSent(turnStartMillis_ + second * 1000);
}

void TableObserver::onBenchTick() {
    ++timeTicks_;
    const std::int64_t now = meter_.tableNow();
    const std::int64_t interval = ticks_.benchIntervalMillis;
    const std::int64_t period = (now - ticks_.benchPhaseMillis) / interval;
    meter_.tickSent(ticks_.benchPhaseMillis + period * interval);
}

}  // namespace tableload
