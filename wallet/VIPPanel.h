#pragma once
#include "engine/Component.h"

// The information links: the product site's contact, policy and help pages, by link number 0 to 7.
class VIPPanel : public engine::Component {
public:
    static constexpr int kLinks = 8;

    // Opens the page of that number in the browser; any other number does nothing.
    void ShowLink(int index);
    void Close();
};
