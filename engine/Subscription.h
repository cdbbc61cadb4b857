#pragma once
#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
// What a subscription needs from the event it came from; kept alive weakly so that a subscription
// outliving its event (a button destroyed with its screen) is harmless.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Owns one subscription: dropping it (reset or destruction) unsubscribes.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) { other.id_ = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            core_ = std::move(other.core_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (id_ == 0) return;
        if (auto core = core_.lock()) core->remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
