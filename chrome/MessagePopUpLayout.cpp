#include "chrome/MessagePopUpLayout.h"

#include "chrome/PopUpController.h"
#include "engine/Node.h"

using engine::Color;
using engine::Node;

PopUpController& MessagePopUpLayout::build(Node& screen) {
    Node& root = screen.addChild("PopUp");
    root.size = {1280, 720};

    Node& panel = root.addChild("Panel");
    panel.size = {1280, 720};
    panel.addImage().tint = Color{0, 0, 0, 0.6f};
    panel.touchable = true;  // the dim layer swallows taps meant for the screen below
    panel.setActive(false);

    Node& box = panel.addChild("Box");
    box.position = {340, 200};
    box.size = {600, 320};
    box.addImage().tint = Color::rgb(0xfdf6e3);

    Node& title = box.addChild("Title");
    title.position = {20, 16};
    title.size = {560, 50};
    auto& titleText = title.addText();
    titleText.fontSize = 32;
    titleText.bold = true;

    Node& description = box.addChild("Description");
    description.position = {30, 80};
    description.size = {540, 150};
    auto& descriptionText = description.addText();
    descriptionText.fontSize = 24;
    descriptionText.bestFit = true;

    Node& close = box.addChild("CloseBtn");
    close.position = {220, 245};
    close.size = {160, 56};
    close.addImage().tint = Color::rgb(0x2e7d32);
    close.addText("OK").color = Color{1, 1, 1, 1};
    close.addButton();

    auto& controller = root.addComponent<PopUpController>();
    controller.Panel = &panel;
    controller.title = &title;
    controller.description = &description;
    // A copy that removed itself has no node to wire; the shared instance keeps its own button.
    if (!controller.destroyed()) close.button()->onClick.add([&controller] { controller.hide(); });
    return controller;
}
