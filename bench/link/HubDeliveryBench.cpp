// Delivering one server message to twenty room-message subscribers, three ways: through the hub (one
// shared lazy parse), the naive way (every subscriber parses the text itself), and one bare parse.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/MemoryPrefs.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace {

constexpr int kSubscribers = 20;

// A "TIME" message padded to about 250 bytes with the fields a real one carries.
std::string sampleMessage() {
    nlohmann::ordered_json m;
    m["TAG"] = "TIME";
    m["PLAYER"] = "104233";
    m["VALUE"] = "27";
    m["TURN_ID"] = "9f1c2a77-4e0b-4f6a-8d2e-6a5b3c1d0e9f";
    m["EXTRA_TIME"] = "15";
    m["DISPLAY_NAME"] = "Player One Hundred Four";
    m["STATUS"] = true;
    m["ROUND"] = 3;
    m["TABLE_NUMBER"] = "2";
    m["POINT"] = "42.50";
    m["PAD"] = std::string(36, 'x');
    return m.dump();
}

// What a subscriber reads after it recognised the tag: one number and one text.
struct Reader {
    long sink = 0;
    void readFields(const nlohmann::json& m) {
        sink += MessageFields::int32(m, "VALUE");
        sink += static_cast<long>(MessageFields::text(m, "PLAYER").size());
    }
};

void BM_BareParse(benchmark::State& state) {
    const std::string text = sampleMessage();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

void BM_NaiveEachSubscriberParses(benchmark::State& state) {
    const std::string text = sampleMessage();
    Reader reader;
    for (auto _ : state) {
        for (int i = 0; i < kSubscribers; ++i) {
            const auto value = nlohmann::json::parse(text, nullptr, false);
            if (value.is_object() && MessageFields::text(value, "TAG") == "TIME") reader.readFields(value);
        }
    }
    benchmark::DoNotOptimize(reader.sink);
}

void BM_ThroughTheHub(benchmark::State& state) {
    engine::Engine engine;
    engine.setPrefs(std::make_unique<engine::MemoryPrefs>());
    const std::string text = sampleMessage();
    Reader reader;
    std::vector<engine::Subscription> subscriptions;
    for (int i = 0; i < kSubscribers; ++i)
        subscriptions.push_back(Pellora::GameController::onRecivedMassage.subscribe(
            [&reader](const std::string&, const ChatMessage& message) {
                // The tag is read once with the shared parse.
                if (const nlohmann::json* m = message.object(); m && message.tag() == "TIME") reader.readFields(*m);
            }));
    const std::string sender = "server";
    for (auto _ : state) Pellora::GameController::chatRecived(sender, text);
    benchmark::DoNotOptimize(reader.sink);
}

}  // namespace

void BM_BareParseSimdjsonToValue(benchmark::State& state) {
    const std::string text = sampleMessage();
    for (auto _ : state) {
        ChatMessage message(text);
        benchmark::DoNotOptimize(message.object());
    }
}

BENCHMARK(BM_BareParse);
BENCHMARK(BM_BareParseSimdjsonToValue);
BENCHMARK(BM_NaiveEachSubscriberParses);
BENCHMARK(BM_ThroughTheHub);
