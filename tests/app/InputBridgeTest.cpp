/*
 * Feeds hand-made SDL events to InputBridge and checks what reaches the engine: text in fields,
 * button clicks, the back key and window focus. A tap through click() gives a field the focus,
 * typeText() and key() then act on that field, and text without a focused field is dropped.
 * click() also runs a frame, while key() and typeText() do not, so their effects are visible at
 * once.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/InputBridge.h"
#include "engine/Node.h"
#include "tests/support/Harness.h"

using engine::InputField;
using engine::Node;

namespace {

// A form with a name field, a phone field and a button, under the real engine; SDL events go in
// through the bridge as the window would deliver them.
class InputBridgeTest : public ::testing::Test {
protected:
    // The screen is registered before it is opened, and its builder makes new nodes on opening.
    // Results go to ended and clicks in the fixture, so they outlive the nodes.
    void SetUp() override {
        h.registerScreen("Form", [this](Node& root) {
            Node& name = root.addChild("Name");
            name.position = {100, 100};
            name.size = {300, 50};
            name.addInputField().onEndEdit.add([this](const std::string& text) { ended.push_back(text); });
            name.touchable = true;
            Node& phone = root.addChild("Phone");
            phone.position = {100, 200};
            phone.size = {300, 50};
            phone.addInputField().content = InputField::Content::Phone;
            phone.touchable = true;
            Node& ok = root.addChild("Ok");
            ok.position = {100, 300};
            ok.size = {200, 60};
            ok.addButton().onClick.add([this] { ++clicks; });
            ok.touchable = true;
        });
        h.open("Form");
        // A window of exactly the design size gives scale 1 and no offset, so the clicks can use
        // the same coordinates as the nodes.
        bridge.setViewport(Viewport::fit(1280, 720), 1, 1);
    }

    // Press and release share one event, so both carry the same position and count as a tap. The
    // frame comes after both.
    void click(float x, float y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
        bridge.handle(event);
        event.type = SDL_MOUSEBUTTONUP;
        bridge.handle(event);
        h.frame();
    }
    void typeText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds a fixed-size buffer, so longer text would be cut, though always
        // terminated.
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        bridge.handle(event);
    }
    void key(SDL_Keycode code, Uint16 mod = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        bridge.handle(event);
    }

    // Declared before the bridge, which is built from its engine.
    Harness h;
    InputBridge bridge{h.engine()};
    std::vector<std::string> ended;
    int clicks = 0;
};

TEST_F(InputBridgeTest, TypingGoesToTheTappedFieldAndEditingEndsOnEnterOrAnotherTap) {
    click(150, 120);
    ASSERT_EQ(bridge.focusedField(), &h.node("Form/Name"));
    typeText("Ra");
    typeText("vi \u20b9");
    key(SDLK_BACKSPACE);  // removes the whole three-byte rupee sign
    EXPECT_EQ(h.text("Form/Name"), "Ravi ");
    key(SDLK_RETURN);
    EXPECT_EQ(ended, std::vector<std::string>{"Ravi "});
    EXPECT_EQ(bridge.focusedField(), nullptr);
    // Nothing has the focus after Enter, so this text must not reach the field edited last.
    typeText("lost");
    EXPECT_EQ(h.text("Form/Name"), "Ravi ");

    click(150, 120);
    click(150, 220);  // tapping the next field ends the first
    EXPECT_EQ(ended.size(), 2u);
    // A phone field keeps the leading plus and the digits and drops the space, the letter and the
    // hyphen.
    typeText("+91 98a-76");
    EXPECT_EQ(h.text("Form/Phone"), "+919876");
}

TEST_F(InputBridgeTest, ButtonsAndTheBackKey) {
    click(150, 330);
    EXPECT_EQ(clicks, 1);

    // With no field focused, Escape is the back key, and the press is reported until the next
    // frame has run.
    key(SDLK_ESCAPE);
    EXPECT_TRUE(h.engine().input().backPressed());
    h.frame();
    EXPECT_FALSE(h.engine().input().backPressed());

    // While a field is edited, Escape only ends the editing.
    click(150, 120);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(h.engine().input().backPressed());
    EXPECT_EQ(bridge.focusedField(), nullptr);
}

TEST_F(InputBridgeTest, AFieldOfAScreenThatWentAwayIsForgotten) {
    click(150, 120);
    ASSERT_NE(bridge.focusedField(), nullptr);
    // The bridge has to let go of the old node here, or the typing below would go to a field that
    // no longer exists.
    h.open("Form");  // a fresh copy of the screen: the old field is gone
    EXPECT_EQ(bridge.focusedField(), nullptr);
    typeText("x");
    EXPECT_EQ(h.text("Form/Name"), "");
}

TEST_F(InputBridgeTest, WindowFocusReachesTheComponents) {
    struct FocusProbe : engine::Component {
        std::vector<bool> seen;
        void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
    };
    auto& probe = h.node("Form/Ok").addComponent<FocusProbe>();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    bridge.handle(event);
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    bridge.handle(event);
    // Both changes arrived in order and without a frame being run.
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // For a quit event handle() returns false.
    EXPECT_FALSE(bridge.handle(quit));
}

}  // namespace
