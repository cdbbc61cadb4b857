#pragma once

// The names of the app's procedural interface pictures. Each is painted by the front end at exactly
// the size it is drawn, in white and greys with its own alpha, so a node's tint gives it its colour
// and the rounded corners stay round at any size.
class Pictures {
public:
    static constexpr const char* felt = "ui/felt";        // the table's cloth: lit centre, dark edges, fibres
    static constexpr const char* bar = "ui/bar";          // a top or bottom bar: shaded, a light seam
    static constexpr const char* panel = "ui/panel";      // a rounded, shaded panel
    static constexpr const char* raised = "ui/raised";    // a rounded panel that casts a soft shadow
    static constexpr const char* inset = "ui/inset";      // a rounded well, darker at the top
    static constexpr const char* button = "ui/button";    // a glossy rounded button with a lip and a shadow
    static constexpr const char* field = "ui/field";      // a text field: white, inner shadow, thin edge
    static constexpr const char* pill = "ui/pill";        // a fully rounded capsule
    static constexpr const char* dim = "ui/dim";          // a modal's dim layer, darker at the edges
    static constexpr const char* spinner = "ui/spinner";  // a ring of fading dashes
    static constexpr const char* shadow = "ui/shadow";    // the soft shadow under raised pictures
    static constexpr const char* ribbon = "ui/ribbon";    // the word-mark's underline: a tapered band
    static constexpr const char* dot = "ui/dot";          // a round light with a highlight
};
