#include "server/room/ServiceGate.h"

#include "server/room/ServerConnection.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <iterator>

namespace roomserver {

namespace {
thread_local std::size_t tCurrentLoop = ServiceGate::kNoLoop;
}  // namespace

ServiceGate::ServiceGate(std::vector<boost::asio::io_context*> loops) {
    for (auto* io : loops) {
        auto box = std::make_unique<Box>();
        box->io = io;
        boxes_.push_back(std::move(box));
    }
    staged_.resize(boxes_.size());
}

std::size_t ServiceGate::currentLoop() { return tCurrentLoop; }

void ServiceGate::enterLoop(std::size_t loop) { tCurrentLoop = loop; }

void ServiceGate::post(std::size_t loop, Mail mail) {
    std::vector<Mail>& staged = staged_[loop];
    if (staged.empty()) touched_.push_back(loop);
    staged.push_back(std::move(mail));
    // The calling thread's own loop cannot write before the call ends; another loop can start at once.
    // Still under the lock, so a later call's mail for that loop lands behind this batch.
    if (staged.size() >= kEarlyBatch && loop != currentLoop() && handOverTo(loop)) wake(loop);
}

bool ServiceGate::handOverTo(std::size_t loop) {
    std::vector<Mail>& staged = staged_[loop];
    if (staged.empty()) return false;  // handed over early already
    Box& box = *boxes_[loop];
    std::lock_guard lock(box.mutex);
    if (box.mail.empty())
        box.mail.swap(staged);  // the box's empty vector comes back with its capacity
    else
        std::move(staged.begin(), staged.end(), std::back_inserter(box.mail));
    staged.clear();
    if (box.scheduled) return false;
    box.scheduled = true;
    return true;
}

void ServiceGate::handOver(std::vector<std::size_t>& woken) {
    for (std::size_t loop : touched_)
        if (handOverTo(loop)) woken.push_back(loop);
    touched_.clear();
}

void ServiceGate::wake(const std::vector<std::size_t>& loops) {
    for (std::size_t loop : loops) wake(loop);
}

void ServiceGate::wake(std::size_t loop) {
    Box& box = *boxes_[loop];
    // The calling thread's own loop: no hand-off. Mail another thread posted to this loop before is in
    // the same box, ahead of this call's, so the order holds.
    if (loop == currentLoop())
        deliver(box);
    else
        boost::asio::post(*box.io, [this, &box] { deliver(box); });
}

void ServiceGate::lockWhileDelivering() {
    const std::size_t own = currentLoop();
    if (own >= boxes_.size()) return mutex_.lock();
    while (!mutex_.try_lock())
        if (!deliverWaiting(*boxes_[own])) return mutex_.lock();
}

bool ServiceGate::deliverWaiting(Box& box) {
    if (box.inDelivery) return false;
    {
        std::lock_guard lock(box.mutex);
        if (box.mail.empty()) return false;
    }
    // The delivery already posted for this mail finds the box empty later and does nothing.
    deliver(box);
    return true;
}

// Only on the box's own loop, so `delivering` is that thread's alone.
void ServiceGate::deliver(Box& box) {
    // Mail that a delivery itself caused waits for the next turn of the loop rather than cutting in.
    if (box.inDelivery) {
        boost::asio::post(*box.io, [this, &box] { deliver(box); });
        return;
    }
    box.inDelivery = true;
    {
        std::lock_guard lock(box.mutex);
        box.delivering.swap(box.mail);
        box.scheduled = false;
    }
    for (Mail& mail : box.delivering) mail.to->receive(mail);
    box.delivering.clear();
    box.inDelivery = false;
}

}  // namespace roomserver
