/*
 * Resolves a pointer position to the topmost hit node, then climbs its ancestors to find who
 * handles each kind of event. pointerDown() picks the click and drag targets for the whole
 * gesture, pointerMove() turns enough movement into a drag, and pointerUp() finishes the drag or
 * delivers a click. Handlers share the one event_ object, and forget() can null remembered nodes
 * in the middle of a gesture.
 */
#include "engine/InputSystem.h"

#include <cmath>

#include "engine/CallGuard.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PointerHandlers.h"

namespace engine {

namespace {

// Passes over components that are not active and enabled, so a later component or an ancestor can
// take the event instead.
template <class Handler>
Handler* handlerOn(const Node& node) {
    for (const auto& c : node.components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->isActiveAndEnabled()) return h;
    return nullptr;
}

// The first node from `start` upwards with a handler of this kind.
template <class Handler>
Node* handlingNode(Node* start) {
    for (Node* n = start; n; n = n->parent())
        if (handlerOn<Handler>(*n)) return n;
    return nullptr;
}

// A button that is not interactable does not stop the climb, so the click can go to an ancestor.
Node* clickNode(Node* start) {
    for (Node* n = start; n; n = n->parent())
        if ((n->button() && n->button()->interactable) || handlerOn<IPointerClickHandler>(*n)) return n;
    return nullptr;
}

bool isWithin(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// An inactive node hides its whole subtree, but children are tried even when the point lies
// outside their parent's rectangle.
Node* hitIn(Node& node, Vec2 p) {
    if (!node.activeSelf()) return nullptr;
    // Later children are drawn on top, so they are tried first.
    for (auto it = node.children().rbegin(); it != node.children().rend(); ++it)
        if (Node* hit = hitIn(**it, p)) return hit;
    return node.touchable && node.worldRect().contains(p) ? &node : nullptr;
}

}  // namespace

void InputSystem::dispatchSafely(const char* what, const std::function<void()>& call) const {
    CallGuard::run({.kind = "input handler", .name = what}, call);
}

Node* InputSystem::hitTest(Vec2 position) const {
    const auto order = engine_.drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (Node* hit = hitIn(**it, position)) return hit;
    return nullptr;
}

void InputSystem::updateHover(Node* hit) {
    if (hit == hovered_) return;
    // Handling nodes are compared, not hit nodes: if a card handles both events, moving from its
    // label to its picture resolves to the card twice and fires neither.
    Node* oldTarget = handlingNode<IPointerExitHandler>(hovered_);
    Node* newTarget = handlingNode<IPointerEnterHandler>(hit);
    hovered_ = hit;
    event_.hovered = hit;
    if (oldTarget && oldTarget != newTarget)
        if (auto* h = handlerOn<IPointerExitHandler>(*oldTarget))
            dispatchSafely("exit", [&] { h->OnPointerExit(event_); });
    if (newTarget && newTarget != oldTarget)
        if (auto* h = handlerOn<IPointerEnterHandler>(*newTarget))
            dispatchSafely("enter", [&] { h->OnPointerEnter(event_); });
}

void InputSystem::pointerDown(Vec2 position) {
    Node* hit = hitTest(position);
    event_ = PointerEvent{};
    event_.position = position;
    event_.pressPosition = position;
    updateHover(hit);
    pressed_ = true;
    clickTarget_ = clickNode(hit);
    dragTarget_ = handlingNode<IDragHandler>(hit);
    if (!dragTarget_) dragTarget_ = handlingNode<IBeginDragHandler>(hit);
    Node* pressTarget = handlingNode<IPointerDownHandler>(hit);
    // pointerUp() sends the up event to this node, so without a down handler the click target gets
    // it.
    event_.pointerPress = pressTarget ? pressTarget : clickTarget_;
    if (pressTarget)
        if (auto* h = handlerOn<IPointerDownHandler>(*pressTarget))
            dispatchSafely("down", [&] { h->OnPointerDown(event_); });
}

void InputSystem::pointerMove(Vec2 position) {
    event_.delta = position - event_.position;
    event_.position = position;
    updateHover(hitTest(position));
    if (!pressed_ || !dragTarget_) return;
    if (!event_.dragging) {
        // Measured from the press, so slow moves add up: with a threshold of 8, an offset of (6,
        // 5) is about 7.8 and waits, while (6, 6) is about 8.5 and starts the drag.
        const Vec2 moved = position - event_.pressPosition;
        if (std::hypot(moved.x, moved.y) < dragThreshold) return;
        event_.dragging = true;
        event_.pointerDrag = dragTarget_;
        if (auto* h = handlerOn<IBeginDragHandler>(*dragTarget_))
            dispatchSafely("begin drag", [&] { h->OnBeginDrag(event_); });
    }
    // Checked again because forget() may have run during the begin-drag handler. The move that
    // starts a drag also sends the first OnDrag.
    if (dragTarget_)
        if (auto* h = handlerOn<IDragHandler>(*dragTarget_)) dispatchSafely("drag", [&] { h->OnDrag(event_); });
}

void InputSystem::pointerUp(Vec2 position) {
    if (!pressed_) return;
    event_.delta = position - event_.position;
    event_.position = position;
    Node* hit = hitTest(position);
    updateHover(hit);
    pressed_ = false;
    if (Node* press = event_.pointerPress)
        if (auto* h = handlerOn<IPointerUpHandler>(*press)) dispatchSafely("up", [&] { h->OnPointerUp(event_); });
    // A gesture that became a drag does not click. The drop goes out before the end of the drag,
    // and pointerDrag is reset only after both.
    if (event_.dragging) {
        if (Node* dropTarget = handlingNode<IDropHandler>(hit))
            if (auto* h = handlerOn<IDropHandler>(*dropTarget)) dispatchSafely("drop", [&] { h->OnDrop(event_); });
        if (dragTarget_)
            if (auto* h = handlerOn<IEndDragHandler>(*dragTarget_))
                dispatchSafely("end drag", [&] { h->OnEndDrag(event_); });
    } else if (clickTarget_ && isWithin(hit, clickTarget_)) {
        // A local copy, since forget() may null clickTarget_ during OnPointerClick.
        Node* target = clickTarget_;
        if (auto* h = handlerOn<IPointerClickHandler>(*target))
            dispatchSafely("click", [&] { h->OnPointerClick(event_); });
        if (target->button() && !target->destroyed()) target->button()->click();
    }
    event_.dragging = false;
    event_.pointerDrag = nullptr;
    clickTarget_ = nullptr;
    dragTarget_ = nullptr;
}

// Climbs the parent links from each remembered node, so it has to run before the subtree is freed.
void InputSystem::forget(const Node& node) {
    auto clear = [&](Node*& n) {
        if (n && isWithin(n, &node)) n = nullptr;
    };
    clear(clickTarget_);
    clear(dragTarget_);
    clear(hovered_);
    clear(event_.pointerPress);
    clear(event_.pointerDrag);
    clear(event_.hovered);
}

}  // namespace engine
