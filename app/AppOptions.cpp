/*
 * Turns the command line into an AppOptions value, or throws std::invalid_argument with a message
 * that names the problem. parse walks the arguments once from left to right and hands numeric
 * values to the small parsers above it. When an option is repeated, the last one wins. A new
 * option needs a branch in parse and a line in usage, as nothing ties the two together.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <stdexcept>

#include "account/ApiAddress.h"
#include "engine/ServerAddress.h"

namespace {

// std::from_chars ignores the locale and skips no spaces, so "1.5" reads the same everywhere and "
// 1.5" fails. Comparing end with the end of the text refuses leftovers: "5s" reads 5, stops at the
// "s" and throws.
double parseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 3600)
        throw std::invalid_argument("--after needs seconds from 0 to 3600, not \"" + text + "\"");
    return value;
}

// Splits at the first "x": "1280x720" has it at index 4, giving "1280" and "720". A second "x"
// lands in the height part, where "720x2" fails as leftover text. Both limits, 160 and 8192, are
// themselves accepted.
void parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    auto number = [&](std::string_view part) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || value < 160 || value > 8192)
            throw std::invalid_argument("--size needs WIDTHxHEIGHT in pixels, not \"" + text + "\"");
        return value;
    };
    // Must come before the substr calls: with npos the first would take the whole text, and npos +
    // 1 wraps to 0, so "800" would pass as 800 by 800.
    if (x == std::string::npos) throw std::invalid_argument("--size needs WIDTHxHEIGHT, not \"" + text + "\"");
    // The width is stored before the height is read, so a bad height throws with width already
    // changed. In parse this does no harm, because the exception discards the options.
    width = number(std::string_view(text).substr(0, x));
    height = number(std::string_view(text).substr(x + 1));
}

// A number too large for long comes back as an error code, so it is refused like "0" or "ten"
// instead of wrapping.
long parseFrames(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument("--frames needs a count of at least 1, not \"" + text + "\"");
    return value;
}

}  // namespace

const char* AppOptions::usage() {
    return "usage: rummy-app [--api URL] [--size WxH] [--software] [--frames N] [--screen SCREEN]\n"
           "       rummy-app --screenshot SCREEN [--after SECONDS] [--out FILE.png] [--size WxH]\n"
           "\n"
           "The player's app. ./play builds it, starts the local servers and opens it against them.\n"
           "\n"
           "  --api URL            the web API server: its address http://HOST:PORT (as ./play prints it) or\n"
           "                       the full endpoint http://HOST:PORT/api/index.php; the web pages come from\n"
           "                       the same server (default: the endpoint in RUMMY_API_URL, else\n"
           "                       http://127.0.0.1:8080)\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --software           draw with the software renderer\n"
           "  --frames N           close after N frames (start-up measurements, smoke runs)\n"
           "  --screen SCREEN      open the window on SCREEN instead of the start screen\n"
           "  --screenshot SCREEN  draw SCREEN without a visible window, write it as PNG, then exit;\n"
           "                       an unknown name lists the screens there are\n"
           "  --after SECONDS      how long SCREEN runs before the picture is taken (default 1)\n"
           "  --out FILE           where the PNG goes (default SCREEN.png)\n"
           "  --help, -h           print this and exit\n";
}

AppOptions AppOptions::parse(const std::vector<std::string>& arguments) {
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i onto the value, so the loop's own step then passes it: for "--frames 10
        // --software", i goes from 0 to 1 here and to 2 in the loop. Call it once per option. The
        // next argument is taken whatever it looks like, even if it starts with "--".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        // Help only sets a flag and parsing goes on, so a bad argument after it still throws.
        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--api")
            options.apiUrl = ApiAddress::endpoint(value());
        else if (argument == "--screen")
            options.startScreen = value();
        else if (argument == "--screenshot")
            options.screenshotScreen = value();
        else if (argument == "--after")
            options.screenshotAfter = parseSeconds(value());
        else if (argument == "--out")
            options.screenshotOut = value();
        else if (argument == "--size")
            parseSize(value(), options.width, options.height);
        else if (argument == "--software")
            options.software = true;
        else if (argument == "--frames")
            options.frames = parseFrames(value());
        else
            throw std::invalid_argument("unknown argument " + argument + " (--help lists the options)");
    }
    // Waits until the loop is done so that --out may stand before or after --screenshot. A screen
    // called "lobby" without --out gives "lobby.png".
    if (!options.screenshotScreen.empty() && options.screenshotOut.empty())
        options.screenshotOut = options.screenshotScreen + ".png";
    return options;
}

bool AppOptions::isLoopback(const std::string& url) {
    return engine::ServerAddress::isLoopbackHost(engine::ServerAddress::hostOf(url));
}
