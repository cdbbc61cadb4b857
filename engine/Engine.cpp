/*
 * Runs a game's node trees, screens and services one frame at a time. Nodes are owned through the
 * roots, while components are also listed as raw pointers so that a frame can walk them without
 * descending the trees. During a frame, list entries are nulled or left marked as destroyed and
 * dead nodes are parked in the graveyard; sweep drops both once the walks are over. A screen load
 * requested within a frame waits in pendingScreen_ until the end-of-frame calls have run.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/CallGuard.h"
#include "engine/Component.h"
#include "engine/GuardedHttp.h"
#include "engine/Node.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// One of a component's calls behind the guard; a failure names the component's node.
template <class Call>
void callComponent(const char* stage, Component& component, Call&& call) {
    CallGuard::run({.kind = stage, .node = component.hasNode() ? &component.node() : nullptr}, call);
}
}  // namespace

// The log exists from the start, so log() has an object to return before setLog is called.
Engine::Engine() : log_(std::make_unique<StderrLog>()), input_(*this) {
    if (g_current) throw std::logic_error("only one engine runs at a time");
    g_current = this;
}

Engine::~Engine() {
    // Everything stops (OnDisable, OnDestroy) while the services are still there.
    while (!roots_.empty()) roots_.back().node->destroy();
    // Buried nodes are freed before g_current is cleared, so code run by their destructors can
    // still reach the engine through getInstance.
    sweep();
    g_current = nullptr;
}

Engine& Engine::getInstance() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::runningOrNull() { return g_current; }

namespace {
// Turns a service that was not given into an exception naming it, instead of a null dereference.
template <class T>
T& require(const std::unique_ptr<T>& service, const char* name) {
    if (!service) throw std::logic_error(std::string("no ") + name + " service was given to the engine");
    return *service;
}
}  // namespace

// Passing null removes the client: http() then throws and frames skip the HTTP poll.
void Engine::setHttp(std::unique_ptr<Http> http) {
    http_ = http ? std::make_unique<GuardedHttp>(std::move(http)) : nullptr;
}

Prefs& Engine::prefs() const { return require(prefs_, "preferences"); }
Http& Engine::http() const { return require(http_, "HTTP"); }
Platform& Engine::platform() const { return require(platform_, "platform"); }
Audio& Engine::audio() const { return require(audio_, "audio"); }

Node& Engine::createRoot(std::string name) {
    roots_.push_back(Root{std::unique_ptr<Node>(new Node(*this, std::move(name))), false});
    return *roots_.back().node;
}

// A child is taken out of its parent and becomes a persistent root of its own; a node that is
// already a root only has its flag set.
void Engine::dontDestroyOnLoad(Node& node) {
    if (node.parent()) {
        std::unique_ptr<Node> self = node.detachFromParent();
        roots_.push_back(Root{std::move(self), true});
        return;
    }
    for (Root& root : roots_)
        if (root.node.get() == &node) root.persistent = true;
}

// Ownership passes to the caller; a node that is not one of the roots gives null and changes
// nothing.
std::unique_ptr<Node> Engine::detachRoot(Node& root) {
    const auto it = std::find_if(roots_.begin(), roots_.end(), [&](const Root& r) { return r.node.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(it->node);
    roots_.erase(it);
    return owned;
}

Node* Engine::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // "Table/Hand/Card" splits into "Table" and "Hand/Card"; a path without a slash leaves an
    // empty rest for the root's own find.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const Node* root : drawOrder())
        if (root->name() == first) {
            // Root names need not be unique, so a miss under one root goes on to the next root
            // with the same name.
            if (Node* found = root->find(rest)) return found;
        }
    return nullptr;
}

std::vector<Node*> Engine::drawOrder() const {
    // Two passes keep the creation order within each group: a persistent A followed by screen
    // roots B and C gives B, C, A.
    std::vector<Node*> order;
    order.reserve(roots_.size());
    for (const Root& r : roots_)
        if (!r.persistent) order.push_back(r.node.get());
    for (const Root& r : roots_)
        if (r.persistent) order.push_back(r.node.get());
    return order;
}

void Engine::registerScreen(std::string name, ScreenBuilder builder) { screens_[std::move(name)] = std::move(builder); }

bool Engine::hasScreen(std::string_view name) const { return screens_.find(name) != screens_.end(); }

std::vector<std::string> Engine::screenNames() const {
    std::vector<std::string> names;
    names.reserve(screens_.size());
    for (const auto& entry : screens_) names.push_back(entry.first);
    return names;
}

void Engine::loadScreen(std::string name) {
    // An unknown name is refused here even during a frame, so the caller gets the exception rather
    // than the guard at the end of the frame.
    if (!hasScreen(name)) throw std::invalid_argument("no screen named " + name);
    // The frame may still be walking the current screen's nodes and components. A second request
    // in the same frame replaces the first.
    if (inFrame_) {
        pendingScreen_ = std::move(name);
        return;
    }
    runScreenLoad(name);
}

Node* Engine::screenRoot() const {
    for (const Root& r : roots_)
        if (!r.persistent && r.node->name() == activeScreen_) return r.node.get();
    return nullptr;
}

void Engine::runScreenLoad(const std::string& name) {
    // The roots are collected first because destroying one changes roots_, which would break a
    // loop running over it.
    std::vector<Node*> doomed;
    for (const Root& r : roots_)
        if (!r.persistent) doomed.push_back(r.node.get());
    for (Node* node : doomed) node->destroy();
    // Set before the builder runs, and equal to the new root's name, so screenRoot already finds
    // the root during building.
    activeScreen_ = name;
    Node& root = createRoot(name);
    root.size = {1280, 720};
    screens_.at(name)(root);
}

void Engine::registerComponent(Component& component) { components_.push_back(&component); }

// Cancels the component's delayed and end-of-frame calls but leaves it in the list;
// unregisterComponent also clears its entry.
void Engine::forgetComponent(Component& component) {
    scheduler_.cancelAll(&component);
    endOfFrame_.cancelAll(&component);
}

void Engine::unregisterComponent(Component& component) {
    forgetComponent(component);
    // Nulled rather than erased: a frame may be iterating the list right now.
    for (auto& c : components_)
        if (c == &component) c = nullptr;
}

// Input and tweens let go of the whole subtree at once, while its memory stays valid until the
// next sweep.
void Engine::bury(std::unique_ptr<Node> node) {
    input_.forget(*node);
    node->forEach([this](Node& n) { tweens_.kill(n); });
    graveyard_.push_back(std::move(node));
}

void Engine::forEachLiveComponent(const std::function<void(Component&)>& call) {
    // Components added meanwhile wait for the next frame; destroyed ones stay in the list until the sweep.
    const std::size_t count = components_.size();
    // Walking by index stays valid when a call registers a component and the vector reallocates.
    // Liveness is tested just before each call, so a component that stopped being live earlier in
    // the pass is skipped.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->isActiveAndEnabled()) call(*c);
    }
}

void Engine::applyLayouts() {
    for (Node* root : drawOrder())
        root->forEach([](Node& n) {
            if (n.horizontalLayout() && n.activeInHierarchy()) n.horizontalLayout()->arrange(n);
        });
}

void Engine::frame(double dt) {
    inFrame_ = true;
    ++frameCount_;
    deltaTime_ = dt;
    time_ += dt;
    scheduler_.setNow(time_);

    pollServices();

    fixedAccumulator_ += dt;
    // The remainder carries over: a dt of 0.05 from zero runs two steps and leaves 0.01 for the
    // next frame. The small tolerance keeps rounding error from delaying a step that is due.
    while (fixedAccumulator_ + 1e-9 >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        forEachLiveComponent([](Component& c) { callComponent("FixedUpdate", c, [&] { c.FixedUpdate(); }); });
    }
    forEachLiveComponent([](Component& c) {
        callComponent("Start", c, [&] { c.runStartIfNeeded(); });
        // Start may have disabled or destroyed the component, so liveness is checked again before
        // Update.
        if (c.isActiveAndEnabled()) callComponent("Update", c, [&] { c.Update(); });
    });
    scheduler_.runDue();
    tweens_.step(dt);
    applyLayouts();
    endOfFrame_.run();
    input_.endFrame();

    inFrame_ = false;
    if (!pendingScreen_.empty()) {
        // The request is taken out before the load runs, so a builder that fails is not retried on
        // the next frame.
        const std::string name = std::move(pendingScreen_);
        pendingScreen_.clear();
        // A builder that throws leaves its screen half built, but the frame still ends and releases the old one.
        CallGuard::run({.kind = "screen builder", .name = name}, [&] { runScreenLoad(name); });
    }
    // Last in the frame, when no loop is still walking the component list.
    sweep();
}

void Engine::pollServices() {
    // Posted work, HTTP completions and pollers run before the fixed steps and updates, which
    // therefore see their results in the same frame.
    mainThread_.drain();
    // Completions are guarded one by one (GuardedHttp); this catches what the client itself throws.
    if (http_) CallGuard::run({.kind = "HTTP poll"}, [&] { http_->poll(); });
    for (auto& poller : pollers_) CallGuard::run({.kind = "frame poller"}, poller);
}

// Pollers are added and not removed here, so once one is registered this stays true.
bool Engine::hasPendingWork() const {
    return !mainThread_.empty() || (http_ && http_->inFlight() > 0) || tweens_.active() > 0 ||
           endOfFrame_.pending() > 0 || !pendingScreen_.empty() || !pollers_.empty();
}

double Engine::secondsToNextCall() const { return std::max(0.0, scheduler_.earliestDue() - time_); }

void Engine::applicationFocus(bool focused) {
    forEachLiveComponent(
        [&](Component& c) { callComponent("OnApplicationFocus", c, [&] { c.OnApplicationFocus(focused); }); });
}

void Engine::applicationQuit() {
    forEachLiveComponent([](Component& c) { callComponent("OnApplicationQuit", c, [&] { c.OnApplicationQuit(); }); });
}

void Engine::sweep() {
    // Destroyed components leave the list before their nodes are freed, because destroyed() has to
    // read the object.
    std::erase_if(components_, [](const Component* c) { return !c || c->destroyed(); });
    // Freeing a node may destroy components whose destructors bury more nodes.
    while (!graveyard_.empty()) {
        // Moving the batch out lets destructors bury further nodes into an empty graveyard_, which
        // the next round then frees.
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        batch.clear();
        std::erase_if(components_, [](const Component* c) { return !c || c->destroyed(); });
    }
}

}  // namespace engine
