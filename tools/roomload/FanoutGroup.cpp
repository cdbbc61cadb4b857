#include "tools/roomload/FanoutGroup.h"
#include "tools/roomload/EchoSession.h"

#include <algorithm>

namespace {

// The quoted value after `"key":"` in a frame, or empty.
std::string_view textField(std::string_view frame, std::string_view key) {
    const std::string marker = "\"" + std::string(key) + "\":\"";
    const auto at = frame.find(marker);
    if (at == std::string_view::npos) return {};
    const auto begin = at + marker.size();
    const auto end = frame.find('"', begin);
    return end == std::string_view::npos ? std::string_view{} : frame.substr(begin, end - begin);
}

// The number after `"key":` in a frame, or empty.
std::string_view numberField(std::string_view frame, std::string_view key) {
    const std::string marker = "\"" + std::string(key) + "\":";
    const auto at = frame.find(marker);
    if (at == std::string_view::npos) return {};
    const auto begin = at + marker.size();
    const auto end = frame.find_first_not_of("0123456789", begin);
    return frame.substr(begin, (end == std::string_view::npos ? frame.size() : end) - begin);
}

std::int64_t wallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

FanoutGroup::FanoutGroup(boost::asio::io_context& io, std::string name, std::chrono::milliseconds every,
                         std::chrono::milliseconds phase)
    : timer_(io), name_(std::move(name)), every_(every), dueMillis_(wallMillis() + 1 + phase.count()) {}

void FanoutGroup::join(std::weak_ptr<EchoSession> member) {
    members_.push_back(std::move(member));
    if (!ticking_) {
        ticking_ = true;
        schedule();
    }
}

void FanoutGroup::leave(const EchoSession* member) {
    std::erase_if(members_, [member](const std::weak_ptr<EchoSession>& m) {
        const auto held = m.lock();
        return !held || held.get() == member;
    });
}

void FanoutGroup::relay(EchoSession& sender, std::string_view frame) {
    // The room server's chat push, and its answer to the sender.
    toAll(std::make_shared<const std::string>(R"({"push":"chat","room":")" + name_ + R"(","sender":")" +
                                              sender.memberId() + R"(","text":")" +
                                              std::string(textField(frame, "text")) + "\"}"));
    sender.send(
        std::make_shared<const std::string>(R"({"id":)" + std::string(numberField(frame, "id")) + R"(,"result":0})"));
}

void FanoutGroup::schedule() {
    // Due at the start of a wall-clock millisecond, as a room's tick is, so that its stamp is exact.
    using namespace std::chrono;
    timer_.expires_after(
        duration_cast<steady_clock::duration>(milliseconds(dueMillis_) - system_clock::now().time_since_epoch()));
    timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec) return;
        self->broadcast();
        // A late group sends once and goes on from the next interval to come, as a load-test room does:
        // a burst of the messages it missed would load the harness as the room server never is.
        const std::int64_t every = self->every_.count(), now = wallMillis();
        self->dueMillis_ += every;
        if (self->dueMillis_ <= now) self->dueMillis_ += ((now - self->dueMillis_) / every + 1) * every;
        if (!self->members_.empty()) return self->schedule();
        self->ticking_ = false;
    });
}

void FanoutGroup::broadcast() {
    // Shaped as a load-test room's message, stamped with the moment it was due.
    static const std::string padding(160, 'x');
    toAll(std::make_shared<const std::string>(R"({"push":"chat","room":")" + name_ +
                                              R"(","sender":"game","text":"{\"DUE\":)" + std::to_string(dueMillis_) +
                                              R"(,\"PAD\":\")" + padding + R"(\",\"TAG\":\"BENCH\"}"})"));
}

void FanoutGroup::toAll(const std::shared_ptr<const std::string>& frame) {
    for (const auto& member : members_)
        if (const auto held = member.lock()) held->send(frame);
}
