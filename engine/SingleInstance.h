#pragma once
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

// A component with one instance for the whole run: the first one to wake keeps its node across screen
// changes; a later copy (a screen that carries its own) destroys its node at once and leaves the first
// untouched. Subclasses call claimInstance() first thing in Awake and stop when it returns false.
// Everyone reaches the instance through getInstance(), the one spelling of a single instance here.
template <class T>
class SingleInstance : public Component {
public:
    static T* getInstance() { return instance_; }

protected:
    bool claimInstance() {
        if (instance_ && instance_ != this) {
            node().destroy();
            return false;
        }
        instance_ = static_cast<T*>(this);
        node().engine().dontDestroyOnLoad(node());
        return true;
    }
    ~SingleInstance() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace engine
