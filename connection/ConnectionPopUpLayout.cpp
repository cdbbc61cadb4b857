#include "connection/ConnectionPopUpLayout.h"

#include "engine/Node.h"
#include "connection/ErrorPanelScript.h"
#include "connection/InternetConnectionPopUp.h"

using engine::Color;
using engine::Node;

namespace {

// A full-screen dim layer holding a centred box.
Node& panelWithBox(Node& canvas, const std::string& name, Node*& box) {
    Node& panel = canvas.addChild(name);
    panel.size = {1280, 720};
    panel.addImage().tint = Color{0, 0, 0, 0.6f};
    panel.touchable = true;

    Node& card = panel.addChild("Box");
    card.position = {390, 220};
    card.size = {500, 280};
    card.addImage().tint = Color::rgb(0xfdf6e3);
    box = &card;
    return panel;
}

Node& textLine(Node& box, const std::string& name, const std::string& value, float y, float height, int fontSize) {
    Node& line = box.addChild(name);
    line.position = {20, y};
    line.size = {460, height};
    auto& text = line.addText(value);
    text.fontSize = fontSize;
    text.bestFit = true;
    return line;
}

Node& button(Node& box, const std::string& name, const std::string& label) {
    Node& node = box.addChild(name);
    node.position = {160, 200};
    node.size = {180, 56};
    node.addImage().tint = Color::rgb(0x2e7d32);
    node.addText(label).color = Color{1, 1, 1, 1};
    node.addButton();
    return node;
}

}  // namespace

InternetConnectionPopUp& ConnectionPopUpLayout::buildConnectionPopUp(Node& canvas) {
    Node* box = nullptr;
    Node& panel = panelWithBox(canvas, "InternetConnPopUp", box);
    textLine(*box, "Title", "Connection lost", 16, 50, 32).text()->bold = true;
    textLine(*box, "Message", "The game server cannot be reached. Check your network and reconnect.", 76, 110, 24);
    Node& reconnect = button(*box, "ReconnectBtn", "Reconnect");

    auto& popUp = panel.addComponent<InternetConnectionPopUp>();
    reconnect.button()->onClick.add([&popUp] { popUp.reconnectInternet(); });
    panel.setActive(false);
    return popUp;
}

ErrorPanelScript& ConnectionPopUpLayout::buildErrorPanel(Node& canvas, const std::string& name) {
    Node* box = nullptr;
    Node& panel = panelWithBox(canvas, name, box);
    Node& message = textLine(*box, "msgtext", "", 30, 150, 26);
    Node& close = button(*box, "CloseBtn", "OK");

    auto& script = panel.addComponent<ErrorPanelScript>();
    script.msgtext = &message;
    close.button()->onClick.add([&script] { script.ClosePanel(); });
    panel.setActive(false);
    return script;
}
