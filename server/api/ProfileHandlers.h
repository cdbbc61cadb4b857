#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "server/api/HandlerTable.h"

namespace api {

// CHANGE_NICK_NAME and GET_COIN: the profile screens' name change and coin panel, for the session's user.
class ProfileHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer changeNickName(const HandlerContext& context);
    static ApiAnswer getCoin(const HandlerContext& context);

    static constexpr std::size_t kNickNameCharacters = 32;
    // The name with white space trimmed from both ends, or nothing when it is empty, too long or holds
    // anything but printable text (controls, format and private-use characters, line separators).
    static std::optional<std::string> nickName(std::string_view text);
    // The same rule for a person's name of up to maxCharacters characters (the sign-up name, say).
    static std::optional<std::string> printableName(std::string_view text, std::size_t maxCharacters);
};

}  // namespace api
