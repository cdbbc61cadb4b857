/*
 * Builds two pop-ups on Modal with the same box and button placement. In both, the component is
 * added to the dim panel itself, which Modal has already hidden, and the button is wired last
 * because its handler needs that component.
 */
#include "connection/ConnectionPopUpLayout.h"

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "connection/ErrorPanelScript.h"
#include "connection/InternetConnectionPopUp.h"
#include "engine/Node.h"

using engine::Node;

namespace {

// Centres the box on the 1280x720 canvas: (1280 - 500) / 2 = 390 and (720 - 280) / 2 = 220.
constexpr engine::Vec2 kBoxPosition{390, 220};
constexpr engine::Vec2 kBoxSize{500, 280};

Node& button(Node& box, const std::string& name, const std::string& label) {
    return Widgets::button(box, name, label, {160, 200}, {180, 56}, {}, Palette::primary);
}

}  // namespace

InternetConnectionPopUp& ConnectionPopUpLayout::buildConnectionPopUp(Node& canvas) {
    Node& box = Modal::build(canvas, "InternetConnPopUp", kBoxPosition, kBoxSize);
    Node& panel = *box.parent();
    Modal::title(box, "Connection lost", {20, 16}, {460, 50});
    Modal::message(box, "Message", "The game server cannot be reached. Check your network and reconnect.", {20, 76},
                   {460, 110}, TypeScale::body);
    Node& reconnect = button(box, "ReconnectBtn", "Reconnect");

    auto& popUp = panel.addComponent<InternetConnectionPopUp>();
    // The capture refers to the component, not to a local object, so it stays valid after this
    // returns for as long as the component lives.
    reconnect.button()->onClick.add([&popUp] { popUp.reconnectInternet(); });
    return popUp;
}

ErrorPanelScript& ConnectionPopUpLayout::buildErrorPanel(Node& canvas, const std::string& name) {
    Node& box = Modal::build(canvas, name, kBoxPosition, kBoxSize);
    Node& panel = *box.parent();
    // There is no title, so the message starts higher; it ends at 180, above the button at 200.
    Node& message = Modal::message(box, "msgtext", "", {20, 30}, {460, 150}, TypeScale::body + 2);
    Node& close = button(box, "CloseBtn", "OK");

    auto& script = panel.addComponent<ErrorPanelScript>();
    script.msgtext = &message;
    close.button()->onClick.add([&script] { script.ClosePanel(); });
    return script;
}
