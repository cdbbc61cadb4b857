/*
 * Answers the two profile commands for the session's user. Each handler reads its form field
 * first, then takes the account from activeCaller(). A new name goes through nickName and
 * printableName, which check and trim it, and the trimmed result is what ProfileStore writes. The
 * coin answer is built from the caller's user record without a further store call.
 */
#include "server/api/ProfileHandlers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "server/api/AnswerRecords.h"
#include "server/api/FormParser.h"
#include "server/api/ProfileStore.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

// Zero-width (non-)joiners are format characters, but Indic names need them to join their letters.
bool printable(UChar32 c) {
    if (c == 0x200C || c == 0x200D) return true;
    const auto category = u_charType(c);
    // ICU counts the line and paragraph separators (U+2028, U+2029) as printable, so u_isprint
    // alone would let a name break a line.
    return u_isprint(c) && category != U_LINE_SEPARATOR && category != U_PARAGRAPH_SEPARATOR;
}

}  // namespace

void ProfileHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("CHANGE_NICK_NAME", {Access::User, "user_id", true, &changeNickName});
    // "username" is checked by the handler: the app may send the user id or the name it showed.
    table.add("GET_COIN", {Access::User, "", true, &getCoin});
}

std::optional<std::string> ProfileHandlers::nickName(std::string_view text) {
    return printableName(text, kNickNameCharacters);
}

std::optional<std::string> ProfileHandlers::printableName(std::string_view text, std::size_t maxCharacters) {
    if (!FormParser::isValidUtf8(text)) return std::nullopt;
    std::vector<std::pair<UChar32, std::size_t>> characters;  // each character and where it starts
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        // U8_NEXT moves at past the character it reads, so the start must be kept before the call.
        const auto start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return std::nullopt;
        characters.emplace_back(c, static_cast<std::size_t>(start));
    }
    // first and last count characters, not bytes, and the range excludes last.
    std::size_t first = 0;
    std::size_t last = characters.size();
    while (first < last && u_isUWhiteSpace(characters[first].first)) ++first;
    while (last > first && u_isUWhiteSpace(characters[last - 1].first)) --last;
    // The limit applies after trimming and counts code points: 32 Devanagari letters pass although
    // they take 96 bytes. The first test catches both empty text and text that is all white space.
    if (first == last || last - first > maxCharacters) return std::nullopt;
    for (auto i = first; i < last; ++i)
        if (!printable(characters[i].first)) return std::nullopt;
    const auto begin = characters[first].second;
    // characters[last] is the first character trimmed off the end. Without one, the name runs to
    // the end of the text. For " Ravi " first is 1 and last is 5, so bytes 1 to 4 are kept.
    const auto end = last == characters.size() ? text.size() : characters[last].second;
    return std::string(text.substr(begin, end - begin));
}

ApiAnswer ProfileHandlers::changeNickName(const HandlerContext& context) {
    const auto text = context.form().get("nick_name").value_or("");
    // A missing or blank field gets this short prompt; other unusable names get the longer message
    // below.
    if (text.find_first_not_of(" \t") == std::string_view::npos) throw Refusal("Enter Nick Name.");
    const auto name = nickName(text);
    if (!name) throw Refusal("Your name must be 1 to 32 letters, digits or signs, without control characters.");
    const auto user = context.activeCaller();
    if (!ProfileStore(context.storage()).rename(user.id, *name)) throw Refusal("This account does not exist.");
    return ApiAnswer::ok("Your name has been changed.");
}

ApiAnswer ProfileHandlers::getCoin(const HandlerContext& context) {
    const auto username = context.optional("username", 64);
    const auto user = context.activeCaller();
    // An empty username skips the check. A given one must match the id or the current name
    // exactly, so a name from before a rename is refused.
    if (!username.empty() && username != std::to_string(user.id) && username != user.name)
        return ApiAnswer::fail("You can only act for your own account.");
    auto record = nlohmann::json::object();
    record["id"] = std::to_string(user.id);
    record["name"] = user.name;
    // The user id, which the payment page takes as its "username".
    record["username"] = std::to_string(user.id);
    record["email"] = user.email;
    record["coin"] = AnswerRecords::rupees(user.coinPaise);
    return ApiAnswer::ok("Your balance.", nlohmann::json::array({std::move(record)}));
}

}  // namespace api
