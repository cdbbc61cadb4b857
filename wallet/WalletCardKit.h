#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/InputField.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// The pieces the wallet's panels share on the cream dialog card, so the KYC and referral panels read as
// one app with the lobby's menus: links and captions in ink, white sections, labelled fields and the
// green "verified" mark.
class WalletCardKit {
public:
    using Node = engine::Node;
    using Vec2 = engine::Vec2;

    // A quiet link in the card's ink, e.g. "‹ Back" or "How it works ›".
    static Node& link(Node& card, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
                      std::function<void()> onClick);
    // The card's round close button.
    static Node& close(Node& card, Vec2 position, std::function<void()> onClick);
    // A heading and a line under it, left aligned.
    static Node& heading(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size);
    static Node& caption(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size);
    // A white section on the card.
    static Node& section(Node& card, const std::string& name, Vec2 position, Vec2 size);
    // A place in a section for panels that replace one another in one spot: each face covers the ones
    // under it and looks like the section around it.
    static Node& face(Node& section, const std::string& name, Vec2 position, Vec2 size);
    // Puts the section's heading nodes back over its faces.
    static void raiseHeading(Node& section, std::initializer_list<const char*> names);
    // A small caption over a text field; returns the field.
    static Node& field(Node& parent, const std::string& name, const std::string& label, const std::string& placeholder,
                       Vec2 position, float width, engine::InputField::Content content);
    // The green "✓ Verified" pill.
    static Node& verified(Node& parent, const std::string& name, Vec2 position, const std::string& text = "Verified");
    // A numbered step badge.
    static Node& badge(Node& parent, const std::string& name, const std::string& text, Vec2 position, float size);
};
