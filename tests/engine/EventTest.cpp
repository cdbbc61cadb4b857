/*
 * Checks the promises an event makes to its subscribers: the order of calls, what joining or
 * leaving during a raise does, and that neither a throw nor the end of the event breaks anything.
 * A Subscription is the handle that keeps a subscriber attached, and reset() detaches it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Event.h"
#include "tests/support/Harness.h"

namespace {

TEST(EventTest, ARaiseCallsTheSubscribersItBeganWithInOrder) {
    engine::Event<int> event;
    std::vector<int> calls;
    engine::Subscription late;
    engine::Subscription second;
    auto first = event.subscribe([&](int v) {
        // The tens digit is the raised value and the units digit the subscriber, so 21 is the
        // first subscriber in raise 2.
        calls.push_back(v * 10 + 1);
        second.reset();  // leaving during a raise: the next raise no longer calls it
        // The active() check keeps raise 2 from subscribing it again.
        if (!late.active()) late = event.subscribe([&](int w) { calls.push_back(w * 10 + 3); });
    });
    second = event.subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    event.raise(1);
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<int>{11, 21, 23}))
        << "the one who left during raise 1 was already out of it; the one who joined waits for raise 2";
}

TEST(EventTest, AThrowingSubscriberIsLoggedAndTheNextStillRuns) {
    Harness h;
    engine::Event<> event;
    int ran = 0;
    auto a = event.subscribe([] { throw std::runtime_error("boom"); });
    auto b = event.subscribe([&] { ++ran; });
    event.raise();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(h.log().contains("boom"));
}

TEST(EventTest, ASubscriptionMayOutliveItsEventAndAnEventWithoutSubscribersDoesNothing) {
    engine::Subscription kept;
    {
        engine::Event<> event;
        event.raise();
        kept = event.subscribe([] {});
        EXPECT_EQ(event.subscriberCount(), 1u);
    }
    // The event went out of scope while kept still held its handle, so the handle must notice and
    // reset() must do nothing.
    EXPECT_FALSE(kept.active());
    kept.reset();
}

TEST(EventTest, ASubscriberMayUnsubscribeItselfWhileRunning) {
    engine::Event<> event;
    int ran = 0;
    engine::Subscription self;
    // The vector makes the closure own memory, because reset() drops the subscription while that
    // closure is still running. With big[0] at 7, a total of 14 would mean the second raise still
    // reached it.
    self = event.subscribe([&, big = std::vector<int>(64, 7)] {
        ran += big[0];
        self.reset();
    });
    event.raise();
    event.raise();
    EXPECT_EQ(ran, 7);
}

}  // namespace
