#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/CallGuard.h"
#include "engine/Subscription.h"

namespace engine {

// A multicast event. Raising calls the subscribers that were registered when the raise began, in the
// order they subscribed; subscribing or unsubscribing meanwhile takes effect for the next raise. With
// no subscriber a raise does nothing. A subscriber that throws is logged and the next one still runs,
// so one faulty handler never silences the others.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription subscribe(Handler handler) {
        const std::uint64_t id = core_->nextId++;
        core_->slots.push_back(Slot{id, std::move(handler), true});
        return Subscription(core_, id);
    }

    // Subscribes for the event's whole life: for wiring a node's own event (a button's onClick) in a
    // layout, where the handler goes away with the node.
    void add(Handler handler) {
        const std::uint64_t id = core_->nextId++;
        core_->slots.push_back(Slot{id, std::move(handler), true});
    }

    void raise(Args... args) {
        Core& core = *core_;
        const std::size_t count = core.slots.size();
        if (count == 0) return;
        // Keep the core alive even if a subscriber destroys the object owning this event.
        std::shared_ptr<Core> hold = core_;
        ++core.raising;
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = core.slots[i];
            if (!slot.alive) continue;
            CallGuard::run({.kind = "event handler"}, [&] { slot.handler(args...); });
        }
        --core.raising;
        core.compact();
    }

    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const Slot& slot : core_->slots) n += slot.alive ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive;
    };

    // A deque keeps every slot in place while new ones are appended during a raise.
    struct Core : detail::EventCore {
        std::deque<Slot> slots;
        std::uint64_t nextId = 1;
        int raising = 0;
        bool dirty = false;

        void remove(std::uint64_t id) override {
            for (Slot& slot : slots) {
                if (slot.id == id && slot.alive) {
                    // The handler may be running right now (a subscriber leaving during its own call),
                    // so it is only released once no raise is in progress.
                    slot.alive = false;
                    dirty = true;
                    break;
                }
            }
            compact();
        }
        void compact() {
            if (raising > 0 || !dirty) return;
            std::erase_if(slots, [](const Slot& slot) { return !slot.alive; });
            dirty = false;
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace engine
