#pragma once
#include "server/room/Peer.h"

#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace roomserver {

class ServerConnection;

// What the room service asked of a connection, carried to the connection's own event loop.
struct Mail {
    enum class Kind { Send, SendLatest, Close, Authenticated };
    std::shared_ptr<ServerConnection> to;
    Kind kind = Kind::Send;
    Frame frame;
    std::string key;  // SendLatest only
};

// The room service's state is one: every call into it holds this gate's lock, from whichever event loop
// the call comes. Nothing of a socket happens under the lock: what the service hands a connection is put in
// the mailbox of the connection's loop, and the loop carries it out once the lock is free. One loop's mail
// is carried out in the order it was posted, and each loop is woken at most once per batch however many of
// its connections a broadcast reaches. A long call (a tick of many rooms) hands another loop its mail in
// batches while it goes on, so that loop writes the first frames while the rest are still being built.
class ServiceGate {
public:
    explicit ServiceGate(std::vector<boost::asio::io_context*> loops);
    ServiceGate(const ServiceGate&) = delete;
    ServiceGate& operator=(const ServiceGate&) = delete;

    std::size_t loopCount() const { return boxes_.size(); }

    // Runs `call` under the lock, then delivers the mail it posted: this thread's own loop's at once, the
    // other loops' by one hand-off each.
    template <class Call>
    void run(Call&& call) {
        std::vector<std::size_t> woken;
        {
            lockWhileDelivering();
            std::lock_guard lock(mutex_, std::adopt_lock);
            call();
            handOver(woken);
        }
        wake(woken);
    }

    // Only while the lock is held (from inside run()).
    void post(std::size_t loop, Mail mail);

    // Mail for another loop handed over while the call is still running, once this much has gathered: a
    // batch pays one box lock and at most one wake-up.
    static constexpr std::size_t kEarlyBatch = 16;

    // The loop index of the calling thread, or none on a thread that runs no loop of this gate.
    static std::size_t currentLoop();
    static constexpr std::size_t kNoLoop = static_cast<std::size_t>(-1);
    // Marks the calling thread as the one that runs `loop`.
    static void enterLoop(std::size_t loop);

private:
    struct Box {
        boost::asio::io_context* io = nullptr;
        std::mutex mutex;
        std::vector<Mail> mail;
        bool scheduled = false;        // a delivery is posted or about to be
        std::vector<Mail> delivering;  // the loop's own, kept for its capacity
        bool inDelivery = false;
    };

    // Under the lock: moves this call's mail into the loops' boxes, one box lock per loop, and names the
    // loops that need waking.
    void handOver(std::vector<std::size_t>& woken);
    // Takes the lock. While another loop holds it (a tick of many rooms, say), the calling loop carries out
    // the mail already in its box instead of sleeping on the lock with its connections' frames waiting.
    void lockWhileDelivering();
    // The box's mail carried out now, unless the loop is in a delivery already; false when there was none.
    bool deliverWaiting(Box& box);
    // Under the lock: one loop's staged mail into its box; true when the loop needs waking.
    bool handOverTo(std::size_t loop);
    void wake(const std::vector<std::size_t>& loops);
    void wake(std::size_t loop);
    void deliver(Box& box);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Box>> boxes_;
    // Under mutex_: this call's mail per loop, and the loops it went to.
    std::vector<std::vector<Mail>> staged_;
    std::vector<std::size_t> touched_;
};

}  // namespace roomserver
