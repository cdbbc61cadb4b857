/*
 * Routes SDL events to the engine, with handle() as the entry point: pointer positions are
 * converted from window points to design coordinates, while keys and text go to the focused field.
 * A press first settles the focus, then remembers the button under it, and last reaches the
 * engine. Pressed and focused nodes are stored as a pointer and a path, which resolve() compares
 * before use. setViewport() has to follow a change of window size or scale, since toDesign() works
 * from the stored values.
 */
#include "app/InputBridge.h"

#include <cctype>

#include "engine/Engine.h"
#include "engine/Node.h"

using engine::Node;
using engine::Vec2;

namespace {

// Climbs from the hit node to the nearest ancestor with the wanted part, so a tap on a label
// inside a button finds the button.
Node* withFacet(Node* node, bool field) {
    for (; node; node = node->parent())
        if (field ? node->inputField() != nullptr : node->button() != nullptr) return node;
    return nullptr;
}

void dropLastCharacter(std::string& text) {
    if (text.empty()) return;
    // Steps back over UTF-8 continuation bytes to the lead byte: for 61 c3 a9 the cut goes from 2
    // to 1, and the erase leaves 61.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    text.erase(cut);
}

}  // namespace

void InputBridge::setViewport(const Viewport& viewport, float pixelsPerPointX, float pixelsPerPointY) {
    viewport_ = viewport;
    pixelsX_ = pixelsPerPointX;
    pixelsY_ = pixelsPerPointY;
}

Vec2 InputBridge::toDesign(float windowX, float windowY) const {
    return viewport_.toDesign(windowX * pixelsX_, windowY * pixelsY_);
}

Node* InputBridge::resolve(Node* node, const std::string& path) const {
    // The stored pointer may dangle, so it is compared with the node now found at the path and not
    // dereferenced first.
    if (!node || engine_.find(path) != node) return nullptr;
    return node;
}

bool InputBridge::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; letting them in would handle
            // a tap twice.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                onPointerDown(toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                onPointerMove(toDesign(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                onPointerUp(toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch coordinates are fractions of the window; only the first finger drives the pointer.
            int width = 0;
            int height = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID))
                SDL_GetWindowSize(window, &width, &height);
            const Vec2 at = toDesign(event.tfinger.x * width, event.tfinger.y * height);
            // A second finger fails both tests while the first is down, so it cannot move or
            // release the pointer.
            if (event.type == SDL_FINGERDOWN && !fingerActive_) {
                fingerActive_ = true;
                finger_ = event.tfinger.fingerId;
                onPointerDown(at);
            } else if (fingerActive_ && event.tfinger.fingerId == finger_) {
                if (event.type == SDL_FINGERMOTION) {
                    onPointerMove(at);
                } else if (event.type == SDL_FINGERUP) {
                    fingerActive_ = false;
                    onPointerUp(at);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            onKey(event.key);
            break;
        case SDL_TEXTINPUT:
            onText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine_.applicationFocus(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine_.applicationFocus(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.applicationFocus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.applicationFocus(true);
            break;
        case SDL_APP_TERMINATING:
            return false;
        default:
            break;
    }
    return true;
}

void InputBridge::onPointerDown(Vec2 at) {
    down_ = true;
    Node* hit = engine_.input().hitTest(at);
    Node* field = withFacet(hit, true);
    // Tapping the focused field again keeps the edit going. A press elsewhere ends it before the
    // engine sees the press, so endEdit() runs ahead of what the press sets off.
    if (field != focusedField()) {
        endEditing();
        if (field && field->inputField()->interactable) focus(field);
    }
    pressed_ = withFacet(hit, false);
    pressedPath_ = pressed_ ? pressed_->path() : std::string();
    engine_.input().pointerDown(at);
}

void InputBridge::onPointerMove(Vec2 at) { engine_.input().pointerMove(at); }

void InputBridge::onPointerUp(Vec2 at) {
    down_ = false;
    pressed_ = nullptr;
    pressedPath_.clear();
    engine_.input().pointerUp(at);
}

void InputBridge::focus(Node* field) {
    focused_ = field;
    focusedPath_ = field->path();
    SDL_StartTextInput();
}

void InputBridge::endEditing() {
    // Fetched before the state is cleared, and told last, so code run by endEdit() finds no
    // focused field.
    Node* field = focusedField();
    focused_ = nullptr;
    focusedPath_.clear();
    SDL_StopTextInput();
    if (field) field->inputField()->endEdit();
}

void InputBridge::onKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
        // The first back press leaves the field; the next one reaches the engine.
        if (focusedField()) {
            endEditing();
            return;
        }
        engine_.input().pressBack();
        return;
    }
    Node* field = focusedField();
    if (!field) return;
    auto& input = *field->inputField();
    if (code == SDLK_BACKSPACE) {
        std::string text = input.text;
        dropLastCharacter(text);
        input.setText(std::move(text));
    } else if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_TAB) {
        endEditing();
    } else if (code == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
        if (char* clip = SDL_GetClipboardText()) {
            // Pasted text takes the typing path, so the same filter applies; SDL's copy must be
            // freed here.
            onText(clip);
            SDL_free(clip);
        }
    }
}

// Works byte by byte: a Phone field turns +1 (23)a into +123, a Number field into 123. In other
// fields bytes from 0x80 up pass, which keeps UTF-8 characters whole.
std::string InputBridge::filtered(const Node& field, const std::string& typed) {
    using Content = engine::InputField::Content;
    const Content content = field.inputField()->content;
    std::string kept;
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;  // no line breaks or control characters in a field
        if (content == Content::Number && !std::isdigit(u)) continue;
        if (content == Content::Phone && !std::isdigit(u) && c != '+') continue;
        kept.push_back(c);
    }
    return kept;
}

void InputBridge::onText(const char* text) {
    Node* field = focusedField();
    if (!field || !field->inputField()->interactable) return;
    const std::string typed = filtered(*field, text);
    if (typed.empty()) return;
    field->inputField()->setText(field->inputField()->text + typed);
}
