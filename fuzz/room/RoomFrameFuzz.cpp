// Feeds arbitrary frames to the room service as one authenticated and one anonymous connection: whatever
// the bytes, the service must answer or ignore them without crashing or leaking.
#include "server/auth/SessionToken.h"
#include "server/room/RoomService.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

using namespace roomserver;

const std::string kSecret = "fuzz-secret-0123456789";

class NullPeer : public Peer {
public:
    void send(Frame) override {}
    void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ManualClock clock;
    RoomServerSettings settings;
    settings.tokenSecret = kSecret;
    settings.apiKey = "fuzz-key";
    settings.emptyRoomLifetimeMillis = 0;
    RoomService service(settings, clock, RoomService::defaultLogicFactory(settings, clock));
    NullPeer member;
    NullPeer anonymous;
    service.onOpen(&member);
    service.onOpen(&anonymous);
    service.onFrame(&member, nlohmann::json{{"id", 1},
                                            {"op", "connect"},
                                            {"user", "7"},
                                            {"auth", SessionToken::issue("7", clock.nowSeconds() + 60, kSecret)},
                                            {"appKey", "fuzz-key"}}
                                 .dump());
    service.onFrame(&member,
                    R"({"id":2,"op":"createRoom","name":"rummy","owner":"game","maxUsers":2,"properties":{}})");

    // The input may hold several frames separated by newlines, so sequences of requests get explored.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const auto end = input.find('\n');
        const auto frame = input.substr(0, end);
        service.onFrame(&member, frame);
        service.onFrame(&anonymous, frame);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    service.tick();
    service.onClosed(&member);
    clock.advanceSeconds(1000);
    service.tick();
    return 0;
}
