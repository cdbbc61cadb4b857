#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/HorizontalLayout.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Rect.h"
#include "engine/Text.h"
#include "engine/Vec2.h"

namespace engine {

class Engine;

// One object of a screen: a named place in the tree with a rectangle, optional facets (text, picture,
// button, input field, horizontal layout) and components. Children are drawn after, so on top of, their
// parent and earlier siblings. A node belongs to one engine for its whole life: roots are made by the
// engine, children by their parent, whose engine they share.
class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    // "Root/Child/Grandchild" from the top of the tree.
    std::string path() const;

    Node& addChild(std::string name);
    Node* child(std::string_view name) const;
    // A descendant by a relative path "A/B/C"; nullptr when any step is missing.
    Node* find(std::string_view relativePath) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node& childAt(std::size_t index) const { return *children_.at(index); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    // Moves this node under another parent, at the end of its children unless an index is given.
    void setParent(Node& newParent, int index = -1);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Local placement: position of the top-left corner relative to the parent's top-left corner.
    Vec2 position;
    Vec2 size{100, 100};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, clockwise
    Color color{1, 1, 1, 1};
    // Whether pointer input can hit this node (a button or input field makes it touchable).
    bool touchable = false;

    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 world);
    Vec2 worldScale() const;
    Rect worldRect() const;

    Text* text() const { return text_.get(); }
    Text& addText(std::string value = {});
    Image* image() const { return image_.get(); }
    Image& addImage(std::string sprite = {});
    Button* button() const { return button_.get(); }
    Button& addButton();
    InputField* inputField() const { return input_.get(); }
    InputField& addInputField();
    HorizontalLayout* horizontalLayout() const { return layout_.get(); }
    HorizontalLayout& addHorizontalLayout(float spacing = 0);

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& component = *owned;
        adoptComponent(std::move(owned));
        return component;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed()) return typed;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* own = getComponent<T>(); own && (includeInactive || activeInHierarchy())) return own;
        for (const auto& child : children_)
            if (auto* found = child->getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        if (auto* own = getComponent<T>()) out.push_back(own);
        for (const auto& child : children_) child->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroys the node with its children and components: they stop at once (OnDisable, OnDestroy) and
    // leave the tree; the memory is released at the end of the frame.
    void destroy();
    bool destroyed() const { return destroyed_; }

    // Visits this node and its descendants in drawing order.
    template <class F>
    void forEach(F&& visit) {
        visit(*this);
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->forEach(visit);
    }

private:
    friend class Engine;

    Node(Engine& engine, std::string name);
    void adoptComponent(std::unique_ptr<Component> component);
    void refreshSubtreeLiveness();
    void markDestroyedRecursive();
    std::unique_ptr<Node> detachFromParent();

    Engine* engine_;
    std::string name_;
    Node* parent_ = nullptr;
    bool active_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<InputField> input_;
    std::unique_ptr<HorizontalLayout> layout_;
};

}  // namespace engine
