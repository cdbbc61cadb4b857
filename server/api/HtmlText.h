#pragma once
#include <string>
#include <string_view>

namespace api {

// Text put into the server's HTML pages: every character that could open markup or end an attribute is
// written as an entity, so a player's name or a coupon code is only ever text.
class HtmlText {
public:
    static std::string escape(std::string_view text);
};

}  // namespace api
