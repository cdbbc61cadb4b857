#pragma once

// The font sizes of the screens, in design pixels of the 1280x720 canvas. A few steps used everywhere
// read as one app; sizes in between look like mistakes.
class TypeScale {
public:
    static constexpr int display = 96;  // the word-mark
    static constexpr int title = 44;    // a screen's title
    static constexpr int heading = 34;  // a dialog's or tile's title
    static constexpr int lead = 28;     // names and amounts
    static constexpr int body = 24;     // buttons, messages, fields
    static constexpr int caption = 18;  // small labels over amounts, links
    static constexpr int micro = 14;    // the connection pill
};
