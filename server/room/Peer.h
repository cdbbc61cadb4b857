#pragma once
#include <memory>
#include <string>
#include <utility>

namespace roomserver {

// One serialised frame; a broadcast builds it once and hands the same buffer to every member.
using Frame = std::shared_ptr<const std::string>;

inline Frame makeFrame(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// One live connection as the room service sees it.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void send(Frame frame) = 0;
    // A frame that only the latest of its kind matters for (a room's properties in the lobby, say): while
    // one with the same key still waits unsent, the new one takes its place instead of queueing behind it.
    virtual void sendLatest(const std::string& key, Frame frame) {
        (void)key;
        send(std::move(frame));
    }
    // Close after the queued frames; the connection reports its end to the service later.
    virtual void close() = 0;
    // The connection connected or resumed a session: the limits that hold before authentication (its
    // deadline, its small budget of frames and bytes) end.
    virtual void markAuthenticated() {}
};

}  // namespace roomserver
