// Feeds arbitrary bytes to the room client's reading of a server frame, and every field reader the client
// applies to the frame's kind. The frame reader may refuse a frame only with std::invalid_argument (which
// the client logs before it drops the link); the tolerant field readers must never throw at all.
#include "roomclient/ClientFrameReader.h"
#include "roomclient/RoomServerWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>

namespace {

using roomclient::ClientFrameReader;
namespace wire = roomclient::wire;

[[noreturn]] void fail(const char* where, const std::exception& error) {
    std::fprintf(stderr, "%s threw: %s\n", where, error.what());
    std::abort();
}

// A refusal is the reader's answer to a bad frame; anything else escaping is a fault.
template <class Read>
void refusable(const char* where, Read read) {
    try {
        read();
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& error) {
        fail(where, error);
    }
}

void readAsPush(const nlohmann::json& body) {
    (void)wire::text(body, "sender");
    (void)wire::text(body, "text");
    (void)wire::text(body, "room");
    (void)wire::text(body, "user");
    (void)wire::roomData(body, "");
    (void)wire::properties(body, "properties");
    (void)wire::properties(body, "locked");
}

void readAsAnswer(const nlohmann::json& body) {
    refusable("session", [&] { (void)ClientFrameReader::session(body); });
    refusable("roomIds", [&] { (void)ClientFrameReader::roomIds(body); });
    refusable("nextPage", [&] { (void)ClientFrameReader::nextPage(body); });
    (void)wire::roomData(body, "1000001");
    (void)wire::properties(body, "properties");
    (void)wire::stringList(body, "users");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ClientFrameReader::Frame frame;
    try {
        frame = ClientFrameReader::read(text);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::exception& error) {
        fail("read", error);
    }
    try {
        if (frame.isPush)
            readAsPush(frame.body);
        else
            readAsAnswer(frame.body);
    } catch (const std::exception& error) {
        fail("a field reader", error);
    }
    return 0;
}
