/*
 * Implements a tree in which each parent owns its children through unique_ptr, while parent_ is a
 * plain link back. Moves and destruction both go through detachFromParent(), which hands ownership
 * to its caller. Changes of activity or parent end in refreshSubtreeLiveness(), so components are
 * told to update. World position and scale are computed from the ancestors on every call, not
 * stored.
 */
#include "engine/Node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Node::~Node() {
    // Children first, then components, so that a component's destructor never sees a half-freed subtree.
    children_.clear();
    components_.clear();
}

std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Node& Node::addChild(std::string name) {
    auto child = std::unique_ptr<Node>(new Node(*engine_, std::move(name)));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

Node* Node::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Takes one child name per step, so "panel/title" looks up panel and then its child title. An
// empty path returns this node, and a missing step returns null.
Node* Node::find(std::string_view relativePath) const {
    const Node* current = this;
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        const std::string_view step = relativePath.substr(0, slash);
        current = current->child(step);
        if (!current) return nullptr;
        if (slash == std::string_view::npos) break;
        relativePath.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is the final place, clamped to the list: moving A to 2 in [A, B, C, D] leaves [B, C,
// D] after the erase, then gives [B, C, A, D].
void Node::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = siblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto moving = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(moving));
}

void Node::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// The caller must keep the result, or the subtree is freed at once. A root has no parent list, so
// the engine releases it.
std::unique_ptr<Node> Node::detachFromParent() {
    if (!parent_) return engine_->detachRoot(*this);
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::setParent(Node& newParent, int index) {
    if (&newParent == parent_ && index < 0) return;
    if (newParent.engine_ != engine_) throw std::logic_error("a node cannot move to another engine's tree");
    // Checked before anything is detached, so a refused move leaves the tree as it was; a cycle
    // would make walks up parent_ endless.
    for (const Node* p = &newParent; p; p = p->parent_)
        if (p == this) throw std::logic_error("a node cannot become its own descendant");
    std::unique_ptr<Node> self = detachFromParent();
    if (!self) throw std::logic_error("node has no owner to move from");
    self->parent_ = &newParent;
    auto& siblings = newParent.children_;
    // The index counts the siblings without this node, which is already detached. The local
    // position is kept, so the world position may change.
    if (index < 0 || index >= static_cast<int>(siblings.size()))
        siblings.push_back(std::move(self));
    else
        siblings.insert(siblings.begin() + index, std::move(self));
    refreshSubtreeLiveness();
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_ || n->destroyed_) return false;
    return true;
}

void Node::setActive(bool active) {
    if (active_ == active || destroyed_) return;
    active_ = active;
    refreshSubtreeLiveness();
}

void Node::refreshSubtreeLiveness() {
    // Index loops: a component reacting to OnEnable/OnDisable may add children or components.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLiveness();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshSubtreeLiveness();
}

Vec2 Node::worldScale() const {
    Vec2 s = scale;
    for (const Node* p = parent_; p; p = p->parent_) s = {s.x * p->scale.x, s.y * p->scale.y};
    return s;
}

// The offset is scaled by the ancestors but not by the node's own scale: under a root at (100, 50)
// with scale 2, position (10, 5) gives (120, 60).
Vec2 Node::worldPosition() const {
    if (!parent_) return position;
    const Vec2 parentScale = parent_->worldScale();
    return parent_->worldPosition() + Vec2{position.x * parentScale.x, position.y * parentScale.y};
}

void Node::setWorldPosition(Vec2 world) {
    if (!parent_) {
        position = world;
        return;
    }
    const Vec2 origin = parent_->worldPosition();
    const Vec2 parentScale = parent_->worldScale();
    // Reverses worldPosition(): with a parent at x 100 and scale 2, world x 120 gives (120 - 100)
    // / 2 = 10. A zero scale counts as 1 to avoid dividing by zero.
    position = {(world.x - origin.x) / (parentScale.x == 0 ? 1 : parentScale.x),
                (world.y - origin.y) / (parentScale.y == 0 ? 1 : parentScale.y)};
}

Rect Node::worldRect() const {
    const Vec2 p = worldPosition();
    const Vec2 s = worldScale();
    return {p.x, p.y, size.x * s.x, size.y * s.y};
}

Text& Node::addText(std::string value) {
    if (!text_) text_ = std::make_unique<Text>();
    text_->text = std::move(value);
    return *text_;
}

Image& Node::addImage(std::string sprite) {
    if (!image_) image_ = std::make_unique<Image>();
    image_->sprite = std::move(sprite);
    return *image_;
}

Button& Node::addButton() {
    if (!button_) button_ = std::make_unique<Button>();
    // The hit test returns only touchable nodes, so this lets the button's own rectangle be hit.
    touchable = true;
    return *button_;
}

InputField& Node::addInputField() {
    if (!input_) input_ = std::make_unique<InputField>();
    touchable = true;
    return *input_;
}

HorizontalLayout& Node::addHorizontalLayout(float spacing) {
    if (!layout_) layout_ = std::make_unique<HorizontalLayout>();
    layout_->spacing = spacing;
    return *layout_;
}

void Node::adoptComponent(std::unique_ptr<Component> component) {
    if (destroyed_) throw std::logic_error("cannot add a component to a destroyed node");
    Component* raw = component.get();
    // Attached first, so the component has its node when the engine registers it; liveness comes
    // last, when the node already owns it.
    raw->attach(*this);
    components_.push_back(std::move(component));
    engine_->registerComponent(*raw);
    raw->refreshLiveness();
}

// Works from the deepest nodes up, so a node's components are marked after those of its children.
// Index loops tolerate children or components appended by these calls.
void Node::markDestroyedRecursive() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->markDestroyedRecursive();
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->markDestroyed();
    destroyed_ = true;
}

void Node::destroy() {
    if (destroyed_) return;
    // Stop everything first (OnDisable, OnDestroy), while the tree is still whole.
    markDestroyedRecursive();
    std::unique_ptr<Node> self = detachFromParent();
    if (self) engine_->bury(std::move(self));
}

// Each step adds the scaled width plus spacing: with padding 10 and spacing 5, a child 100 wide
// sits at 10, one 50 wide at scale 2 sits at 115, and the next at 220. Inactive children take no
// room.
void HorizontalLayout::arrange(Node& owner) const {
    float x = paddingLeft;
    for (const auto& child : owner.children()) {
        if (!child->activeSelf()) continue;
        child->position.x = x;
        x += child->size.x * child->scale.x + spacing;
    }
}

}  // namespace engine
