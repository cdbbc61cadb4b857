#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Subscription.h"

namespace engine {

class Engine;
class Node;

// Behaviour attached to a node. The engine calls, in this order over a component's life:
// Awake (when its node is first active), OnEnable, Start (once, before the first Update), Update every
// frame and FixedUpdate every fixed step while enabled and active, OnDisable when it stops being so,
// OnDestroy when it is destroyed. Application focus and quit reach every live component.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& node() const { return *node_; }
    bool hasNode() const { return node_ != nullptr; }
    // The engine of the component's node.
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an active node: the component receives updates and events.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    // Subscribes for as long as the component stays enabled: OnDisable drops it by itself.
    template <class... Args, class F>
    void listen(Event<Args...>& event, F&& handler) {
        enabledSubscriptions_.push_back(event.subscribe(std::forward<F>(handler)));
    }

    // Delayed and repeating calls on the engine's virtual clock, cancelled with the component.
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> call);
    void InvokeRepeating(const std::string& name, double delaySeconds, double rateSeconds, std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

private:
    friend class Node;
    friend class Engine;

    void attach(Node& node) { node_ = &node; }
    // Brings OnEnable/OnDisable in line with the enabled flag and the node's activity.
    void refreshLiveness();
    // Runs one lifecycle call behind the engine's guard: a throw abandons that call alone.
    template <class Call>
    void lifecycle(const char* stage, Call&& call);
    void runStartIfNeeded();
    void markDestroyed();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    std::vector<Subscription> enabledSubscriptions_;
};

}  // namespace engine
