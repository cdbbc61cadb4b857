#include "server/room/ServiceGate.h"

#include "server/room/ServerConnection.h"

#include <boost/asio/post.hpp>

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
}

std::size_t ServiceGate::currentLoop() { return tCurrentLoop; }

void ServiceGate::enterLoop(std::size_t loop) { tCurrentLoop = loop; }

void ServiceGate::post(std::size_t loop, Mail mail) {
    Box& box = *boxes_[loop];
    std::lock_guard lock(box.mutex);
    box.mail.push_back(std::move(mail));
    if (box.scheduled) return;
    box.scheduled = true;
    woken_.push_back(loop);
}

void ServiceGate::wake(const std::vector<std::size_t>& loops) {
    const std::size_t own = currentLoop();
    for (std::size_t loop : loops) {
        Box& box = *boxes_[loop];
        // The calling thread's own loop: no hand-off. Mail another thread posted to this loop before is in
        // the same box, ahead of this call's, so the order holds.
        if (loop == own)
            deliver(box);
        else
            boost::asio::post(*box.io, [this, &box] { deliver(box); });
    }
}

void ServiceGate::deliver(Box& box) {
    std::vector<Mail> batch;
    {
        std::lock_guard lock(box.mutex);
        batch.swap(box.mail);
        box.scheduled = false;
    }
    for (Mail& mail : batch) mail.to->receive(mail);
}

}  // namespace roomserver
