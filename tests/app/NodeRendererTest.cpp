/*
 * Draws a small scene through the app's SDL front end and checks the colours that come out. The
 * fixture registers one screen of tinted rectangles, opens a hidden software-rendered window and
 * draws a first frame before each test body runs. Tests then change nodes or queue mouse events,
 * draw again and read single pixels back. A change shows in the pixels only after another draw, so
 * the order is change, draw, read. Positions are given on the design canvas or in the wider
 * window, which lie 160 pixels apart in x.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include <SDL_image.h>

#include <vector>

#include "app/SdlFrontEnd.h"
#include "engine/Node.h"
#include "engine/ReceivedPictures.h"
#include "tests/support/Harness.h"

using engine::Color;
using engine::Node;

namespace {

struct Pixel {
    int r, g, b;
};

// The real front end drawing into memory (SDL's dummy video driver) at 1600x720: the 1280x720 canvas
// sits between two 160-pixel bars.
class NodeRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver from the environment when video starts, so this has to come
        // before front.open. The last argument 1 overrides whatever the caller had set, while the
        // 0 on the next line keeps a runtime folder that is already there.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        h.registerScreen("Paint", [](Node& root) {
            auto rect = [&root](const char* name, float x, float y, float w, float hgt, const char* sprite,
                                Color tint) -> Node& {
                Node& n = root.addChild(name);
                n.position = {x, y};
                n.size = {w, hgt};
                n.addImage(sprite).tint = tint;
                return n;
            };
            // The picture name cannot be found and the tint is pure red, so the colour read here
            // tells whether the fallback rectangle was drawn.
            rect("Unknown", 100, 100, 200, 100, "no/such/picture", Color{1, 0, 0, 1});
            rect("Btn", 400, 100, 200, 100, "", Color{0, 1, 0, 1}).addButton();
            rect("Off", 700, 100, 200, 100, "", Color{0, 0, 1, 1}).addButton().interactable = false;
            rect("Card", 100, 300, 110, 154, "cards/1", Color{1, 1, 1, 1});
            rect("Back", 300, 300, 110, 154, "cards/-1", Color{1, 1, 1, 1});
            rect("Spinner", 600, 300, 100, 100, "ui/spinner", Color{1, 1, 1, 1});
            // Covers the whole canvas but starts inactive, so that tests see the scene undimmed
            // until one of them switches it on.
            rect("Dim", 0, 0, 1280, 720, "ui/dim", Color{0, 0, 0, 1}).setActive(false);
        });
        FrontEndOptions options;
        options.width = 1600;
        options.height = 720;
        options.software = true;
        options.hidden = true;
        front.open(options);
        h.open("Paint");
        draw();
    }

    // Takes queued events in before stepping, so a mouse event pushed by a test already shows in
    // this frame. The step is zero, so drawing twice moves no time on.
    void draw() {
        front.pumpEvents();
        front.step(0);
    }
    // A pixel of the design canvas.
    Pixel at(float x, float y) const { return window(static_cast<int>(x) + 160, static_cast<int>(y)); }
    // Reads one window pixel, bars included. ARGB8888 keeps red in bits 16 to 23, green in 8 to 15
    // and blue in 0 to 7: 0xff1030e0 comes back as 16, 48, 224.
    Pixel window(int x, int y) const {
        Uint32 value = 0;
        const SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(front.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &value, 4);
        return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                static_cast<int>(value & 0xff)};
    }
    // Takes canvas coordinates and adds the left bar, so x 500 becomes window x 660. The event is
    // only queued here; the next draw() handles it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x + 160;
        event.button.y = y;
        event.button.windowID = SDL_GetWindowID(front.window());
        SDL_PushEvent(&event);
    }

    // Must stay above front, which is built from this harness's engine and has to be destroyed
    // before it.
    Harness h;
    SdlFrontEnd front{h.engine(), nullptr};
};

TEST_F(NodeRendererTest, TheSpinnerIsARingOfDashesNotASquare) {
    const Pixel corner = at(603, 303);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "outside the ring";
    const Pixel centre = at(650, 350);
    EXPECT_LT(centre.r + centre.g + centre.b, 60) << "the ring is hollow";
    // Every second pixel in both directions gives 50 x 50 = 2500 samples, so the upper limit of
    // 1250 is half of a filled square.
    int lit = 0;
    for (int y = 300; y < 400; y += 2)
        for (int x = 600; x < 700; x += 2)
            if (at(static_cast<float>(x), static_cast<float>(y)).g > 200) ++lit;
    EXPECT_GT(lit, 40) << "the solid dashes show";
    EXPECT_LT(lit, 1250) << "far from a filled square";
}

// A kept root (the connection pill lives in one) is drawn after the screen's tree, yet a pop-up's dim
// layer must still cover it.
TEST_F(NodeRendererTest, ADimLayerCoversKeptRootsDrawnAfterTheScreen) {
    Node& kept = h.engine().createRoot("Kept");
    h.engine().dontDestroyOnLoad(kept);
    Node& light = kept.addChild("Light");
    // Spans 1000 to 1060 by 50 to 110, which puts the pixel read at (1030, 80) in its middle,
    // clear of the other rectangles.
    light.position = {1000, 50};
    light.size = {60, 60};
    light.addImage().tint = Color{1, 0, 0, 1};
    draw();
    EXPECT_EQ(at(1030, 80).r, 255);

    // Dim belongs to the screen's tree and the light to a root created later, so plain tree order
    // would leave the light on top at its full red of 255.
    h.node("Paint/Dim").setActive(true);
    draw();
    EXPECT_LT(at(1030, 80).r, 140) << "the light is under the dim layer";
    EXPECT_LT(at(200, 150).r, 140) << "so is the screen";
}

TEST_F(NodeRendererTest, UnknownPicturesAreTintedRectanglesAndTheCanvasIsLetterboxed) {
    const Pixel unknown = at(200, 150);
    EXPECT_EQ(unknown.r, 255);
    EXPECT_EQ(unknown.g, 0);
    // The left bar takes window x 0 to 159, so x 80 is its middle.
    const Pixel bar = window(80, 150);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    const Pixel leftEdge = window(160 + 101, 150);
    EXPECT_EQ(leftEdge.r, 255) << "design x 100 lands at window x 260";
}

TEST_F(NodeRendererTest, ButtonsShowPressedAndDisabledStates) {
    EXPECT_EQ(at(500, 150).g, 255);
    const Pixel disabled = at(800, 150);
    // The tint is full blue, 255; a value between these limits means faded but still visible.
    EXPECT_GT(disabled.b, 40);
    EXPECT_LT(disabled.b, 200) << "a disabled button is faded";

    // The button stays down across the draw, so the pixel read next shows the pressed look; the
    // release further down has to bring the full green back.
    mouse(SDL_MOUSEBUTTONDOWN, 500, 150);
    draw();
    const Pixel pressed = at(500, 150);
    EXPECT_LT(pressed.g, 230);
    EXPECT_GT(pressed.g, 100);
    mouse(SDL_MOUSEBUTTONUP, 500, 150);
    draw();
    EXPECT_EQ(at(500, 150).g, 255);
}

TEST_F(NodeRendererTest, CardPicturesAreDrawnWithRoundedCornersAndRedDiamonds) {
    const Pixel corner = at(100, 300);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "the rounded corner lets the background through";
    const Pixel middle = at(155, 360);
    EXPECT_GT(middle.r + middle.g + middle.b, 600) << "a face card is white";
    int red = 0;
    // Samples 55 columns by 77 rows, 4235 pixels, so the 50 asked for is a little over one percent
    // of the card.
    for (int y = 300; y < 454; y += 2)
        for (int x = 100; x < 210; x += 2) {
            const Pixel p = at(static_cast<float>(x), static_cast<float>(y));
            if (p.r > 150 && p.g < 90 && p.b < 90) ++red;
        }
    EXPECT_GT(red, 50) << "the ace of diamonds has a red rank and suit";
    const Pixel back = at(355, 377);
    EXPECT_GT(back.b, back.r) << "the back is blue";
}

// A picture the app received (a document photo) is decoded from its bytes; bytes that are no picture
// draw as the node's plain tinted rectangle.
TEST_F(NodeRendererTest, AReceivedPictureIsDrawnFromItsBytes) {
    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(blue, nullptr, 0xff1030e0u);
    // The PNG is written into memory. With 0 as its last argument the save leaves the stream open,
    // so SDL_RWtell can still give the number of bytes written, and only those go into the string.
    std::vector<char> buffer(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    ASSERT_EQ(IMG_SavePNG_RW(blue, out, 0), 0);
    const std::string png(buffer.data(), static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(blue);

    auto& pictures = engine::ReceivedPictures::of(h.engine());
    Node& photo = h.node("Paint/Unknown");
    photo.image()->sprite = pictures.put("test/photo", png);
    // White leaves the picture's own colours as they are, so red 16 and blue 224 are expected
    // within the limits below.
    photo.image()->tint = Color{1, 1, 1, 1};
    draw();
    const Pixel drawn = at(200, 150);
    EXPECT_LT(drawn.r, 40);
    EXPECT_GT(drawn.b, 200);

    // The same name now gets bytes that cannot be decoded. The tint changes to green so that the
    // fallback rectangle cannot be mistaken for the blue picture drawn before.
    photo.image()->sprite = pictures.put("test/photo", "not a picture at all");
    photo.image()->tint = Color{0, 1, 0, 1};
    draw();
    EXPECT_EQ(at(200, 150).g, 255);
    draw();
    EXPECT_EQ(at(200, 150).g, 255) << "and stays so without another try";
}

}  // namespace
