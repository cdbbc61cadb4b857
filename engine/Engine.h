#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"
#include "engine/EndOfFrameCalls.h"
#include "engine/GuardedHttp.h"
#include "engine/Http.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Scheduler.h"
#include "engine/ServiceRegistry.h"
#include "engine/TweenRunner.h"

namespace engine {

class Component;
class Node;

// The game engine: the node trees of the current screen and of the objects that outlive screens, the
// virtual clock and its frame, delayed calls, tweens, input, the device services and the game's own
// services. Every node knows the engine whose tree it is in, and components reach it through their node.
// One engine runs at a time.
//
// One frame, in order: work posted from other threads and HTTP completions, fixed steps of 0.02 s,
// Start and Update, due delayed and repeating calls, tweens, layouts, end-of-frame calls, then a pending
// screen load and the release of destroyed nodes. Every call out of the engine runs behind CallGuard, one
// call at a time: a call that throws is logged and abandoned alone, and the frame goes on.
class Engine {
public:
    using ScreenBuilder = std::function<void(Node& root)>;
    static constexpr double kFixedStep = 0.02;

    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The running engine, for the game's static helpers that have no node to ask (the table's static
    // sends, the hub's device helpers). Code with a node asks its node.
    static Engine& getInstance();

    // Services. The log defaults to standard error; the others must be given before use. HTTP completions
    // run behind the engine's guard whichever client delivers them.
    void setPrefs(std::unique_ptr<Prefs> prefs) { prefs_ = std::move(prefs); }
    void setHttp(std::unique_ptr<Http> http);
    void setPlatform(std::unique_ptr<Platform> platform) { platform_ = std::move(platform); }
    void setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }
    void setLog(std::unique_ptr<Log> log) { log_ = std::move(log); }
    Prefs& prefs() const;
    Http& http() const;
    Platform& platform() const;
    Audio& audio() const;
    Log& log() const { return *log_; }

    // The game's own services, one per type (settings, stores, client seams); see ServiceRegistry.
    template <class T>
    T& provide(std::unique_ptr<T> service) {
        return services_.provide(std::move(service));
    }
    template <class T>
    T& provide(T& service) {
        return services_.provide(service);
    }
    template <class T>
    void withdraw(const T& service) {
        services_.withdraw(service);
    }
    template <class T>
    T& service() const {
        return services_.get<T>();
    }
    template <class T>
    T* findService() const {
        return services_.find<T>();
    }

    // Trees. A screen's root is named after the screen; objects kept across screens are roots of their own.
    Node& createRoot(std::string name);
    void dontDestroyOnLoad(Node& node);
    // "Root/Child/..." over every root, the screen's first.
    Node* find(std::string_view path) const;
    // Screen roots, then the roots kept across screens, which are drawn over them.
    std::vector<Node*> drawOrder() const;

    // Screens by name.
    void registerScreen(std::string name, ScreenBuilder builder);
    bool hasScreen(std::string_view name) const;
    // The registered names in alphabetical order, for telling a person which names there are.
    std::vector<std::string> screenNames() const;
    // Loads at the end of the current frame, behind the guard; called outside a frame it loads at once and a
    // builder's failure reaches the caller.
    void loadScreen(std::string name);
    const std::string& activeScreen() const { return activeScreen_; }
    Node* screenRoot() const;

    // Time.
    void frame(double dt);
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    long frameCount() const { return frameCount_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenRunner& tweens() { return tweens_; }
    InputSystem& input() { return input_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    // Runs the call at the end of this frame (or of the next, when called outside a frame). The owner is the
    // component that asked: destroying it cancels the call. Engine-level calls pass no owner.
    void atEndOfFrame(const void* owner, std::function<void()> call) { endOfFrame_.add(owner, std::move(call)); }
    // Runs at the start of every frame with the posted work (a network client's pump).
    void addFramePoller(std::function<void()> poller) { pollers_.push_back(std::move(poller)); }

    // What a main loop that sleeps while nothing changes asks before sleeping. Pending work needs the next
    // frame soon whatever the clock says: posted work, HTTP requests on their way (the client delivers only
    // while frames run), tweens, end-of-frame calls, a screen to load, frame pollers.
    bool hasPendingWork() const;
    // Virtual seconds until the next delayed or repeating call falls due: 0 when overdue, infinity when none.
    double secondsToNextCall() const;

    void applicationFocus(bool focused);
    void applicationQuit();

    // For nodes and components.
    void registerComponent(Component& component);
    void forgetComponent(Component& component);
    void unregisterComponent(Component& component);
    void bury(std::unique_ptr<Node> node);
    std::unique_ptr<Node> detachRoot(Node& root);

private:
    friend class Debug;
    // Null while no engine runs: the log then goes to standard error.
    static Engine* runningOrNull();

    struct Root {
        std::unique_ptr<Node> node;
        bool persistent;
    };
    void runScreenLoad(const std::string& name);
    void forEachLiveComponent(const std::function<void(Component&)>& call);
    void pollServices();
    void applyLayouts();
    void sweep();

    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<GuardedHttp> http_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Log> log_;
    ServiceRegistry services_;

    std::vector<Root> roots_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Component*> components_;
    std::map<std::string, ScreenBuilder, std::less<>> screens_;
    std::string activeScreen_;
    std::string pendingScreen_;
    bool inFrame_ = false;

    double time_ = 0;
    double deltaTime_ = 0;
    double fixedAccumulator_ = 0;
    long frameCount_ = 0;
    Scheduler scheduler_;
    TweenRunner tweens_;
    InputSystem input_;
    MainThreadQueue mainThread_;
    EndOfFrameCalls endOfFrame_;
    std::vector<std::function<void()>> pollers_;
};

}  // namespace engine
