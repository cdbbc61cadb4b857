/*
 * Assembles the popup's nodes and connects them to a PopUpController. The controller sits on the
 * root, which stays active, while the panel below it starts hidden and is what Show and hide
 * switch. Both texts start empty and are filled by Show.
 */
#include "chrome/MessagePopUpLayout.h"

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/PopUpController.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::Node;

PopUpController& MessagePopUpLayout::build(Node& screen) {
    Node& root = screen.addChild("PopUp");
    root.size = {1280, 720};

    Node& box = Modal::build(root, "Panel", {340, 200}, {600, 320});
    Node& panel = *box.parent();
    Node& title = Modal::title(box, "", {20, 16}, {560, 50});
    Node& description = Modal::message(box, "Description", "", {30, 80}, {540, 150}, TypeScale::body);
    Node& close = Widgets::button(box, "CloseBtn", "OK", {220, 245}, {160, 56}, {}, Palette::primary);

    auto& controller = root.addComponent<PopUpController>();
    controller.Panel = &panel;
    controller.title = &title;
    controller.description = &description;
    // A copy that removed itself has no node to wire; the shared instance keeps its own button.
    if (!controller.destroyed()) close.button()->onClick.add([&controller] { controller.hide(); });
    // The reference is returned either way, so it can be a copy whose destroyed() is true.
    return controller;
}
