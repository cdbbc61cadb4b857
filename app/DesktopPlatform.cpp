/*
 * Answers the engine's questions about the device and carries out its requests through SDL, uname
 * and libsodium. Two answers are cached in mutable members so that const queries stay cheap:
 * reachability for a second, the device id for the life of the object. Sharing, a failed browser
 * launch and picking an image all report through showToast, which stores the text with a deadline;
 * currentNotice and noticeSecondsLeft read that pair back against the clock.
 */
#include "app/DesktopPlatform.h"

#include <SDL.h>
#include <sodium.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "app/NetworkReachability.h"
#include "engine/Debug.h"

using engine::Debug;

namespace {

// Length and digits must both fit: a truncated or edited file fails here, and its content is
// replaced by a new id.
bool validDeviceId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

DesktopPlatform::DesktopPlatform(std::filesystem::path dataFolder, std::string version)
    : dataFolder_(std::move(dataFolder)), version_(std::move(version)) {}

engine::Reachability DesktopPlatform::internetReachability() const {
    if (loopbackServers_) return engine::Reachability::ViaLocalAreaNetwork;
    // The link asks every fixed step; the interfaces are read at most once a second.
    const auto now = std::chrono::steady_clock::now();
    // The time is stamped whatever the result, so a lost or regained network can go unnoticed for
    // up to a second.
    if (now - reachabilityCheckedAt_ > std::chrono::seconds(1)) {
        cachedReachability_ = NetworkReachability::current();
        reachabilityCheckedAt_ = now;
    }
    return cachedReachability_;
}

std::string DesktopPlatform::newDeviceId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    std::string id;
    // High nibble first, two digits a byte: 0x3f becomes "3f", so 16 bytes give the 32 digits
    // validDeviceId expects.
    for (unsigned char b : bytes) {
        id.push_back(digits[b >> 4]);
        id.push_back(digits[b & 15]);
    }
    return id;
}

// Tries memory, then the file, then draws a new id. When the new id cannot be stored it is still
// returned and stays the same for this object, but the next start will draw another.
std::string DesktopPlatform::deviceUniqueIdentifier() const {
    if (!deviceId_.empty()) return deviceId_;
    const auto file = dataFolder_ / kDeviceIdFile;
    std::string stored;
    if (std::ifstream in(file); in) std::getline(in, stored);
    if (validDeviceId(stored)) {
        deviceId_ = stored;
        return deviceId_;
    }
    deviceId_ = newDeviceId();
    // Written beside the real file and renamed over it, so an interrupted write cannot leave half
    // an id under the final name. The inner block closes the stream before the rename.
    const auto temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << deviceId_ << "\n";
        if (!out) {
            Debug::Log("device id: cannot write " + temp);
            return deviceId_;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, file, error);
    if (error) Debug::Log("device id: cannot keep it in " + file.string());
    return deviceId_;
}

std::string DesktopPlatform::deviceModel() const {
    utsname system{};
    if (uname(&system) != 0) return "desktop";
    return std::string(system.machine) + " desktop";
}

std::string DesktopPlatform::operatingSystem() const {
    utsname system{};
    if (uname(&system) != 0) return SDL_GetPlatform();
    return std::string(system.sysname) + " " + system.release;
}

bool DesktopPlatform::isAndroid() const {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

void DesktopPlatform::showToast(const std::string& text) {
#ifdef __ANDROID__
    SDL_AndroidShowToast(text.c_str(), 0, -1, 0, 0);
#endif
    notice_ = text;
    // The cast is needed because fractional seconds do not convert implicitly to the clock's whole
    // ticks. A newer notice replaces the text and restarts the time.
    noticeUntil_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(kNoticeSeconds));
}

std::string DesktopPlatform::currentNotice() const {
    // The text is not cleared on expiry; the deadline alone decides whether it still shows.
    if (notice_.empty() || std::chrono::steady_clock::now() >= noticeUntil_) return {};
    return notice_;
}

double DesktopPlatform::noticeSecondsLeft() const {
    if (notice_.empty()) return 0;
    return std::max(0.0, std::chrono::duration<double>(noticeUntil_ - std::chrono::steady_clock::now()).count());
}

void DesktopPlatform::shareText(const std::string& text) {
    // The desktop has no share sheet: the text goes to the clipboard for the player to paste anywhere.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) {
        showToast("Copied to the clipboard");
    } else {
        showToast("Sharing is not available here");
    }
}

bool DesktopPlatform::isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    const bool control = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return !control && (startsWith("http://") || startsWith("https://"));
}

void DesktopPlatform::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        Debug::Log("open URL: not a web address, not opened");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::Log(std::string("open URL failed: ") + SDL_GetError());
        showToast("Could not open the browser");
    }
}

void DesktopPlatform::setKeepAwake(bool keepAwake) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopPlatform::setTargetFrameRate(int framesPerSecond) {
    // Zero or less means the default of 60; other values are held to 10 to 240, so 5 becomes 10
    // and 500 becomes 240.
    targetFrameRate_ = std::clamp(framesPerSecond <= 0 ? 60 : framesPerSecond, 10, 240);
}

void DesktopPlatform::pickImage(int, std::function<void(const std::string& png)> done) {
    // No gallery on the desktop yet: the same answer as a cancelled pick.
    showToast("Choosing a picture is not available here");
    // Called before pickImage returns, with an empty string for no picture.
    if (done) done({});
}
