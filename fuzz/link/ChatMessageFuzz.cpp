// Feeds arbitrary bytes to the hub as a room chat text, with subscribers that read fields and cards the
// way the table's handlers do. Nothing may crash, and no exception may leave the hub.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/LogRedactor.h"
#include "link/CardSet.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace {

class QuietLog : public engine::Log {
protected:
    void writeLine(const std::string&) override {}
};

struct Setup {
    engine::Engine engine;
    engine::Subscription fields;
    engine::Subscription cards;
    Setup() {
        engine.setLog(std::make_unique<QuietLog>());
        fields = Pellora::GameController::onRecivedMassage.subscribe([](const std::string&, const ChatMessage& m) {
            const nlohmann::json* object = m.object();
            if (!object) return;
            (void)MessageFields::text(*object, "PLAYER");
            (void)MessageFields::isLocalPlayer(*object, "42");
            (void)MessageFields::int32(*object, "TIME");
        });
        cards = Pellora::GameController::onRecivedMassage.subscribe([](const std::string&, const ChatMessage& m) {
            const nlohmann::json* object = m.object();
            if (!object) return;
            (void)CardSet::fromJson(*object);
            for (const auto& card : MessageFields::array(*object, "CARDS")) (void)CardSet::fromJson(card);
            (void)MessageFields::amount(*object, "POINT");
            (void)MessageFields::flag(*object, "STATUS");
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Pellora::GameController::chatRecived("server", text);
    (void)engine::LogRedactor::redact(text);
    return 0;
}
