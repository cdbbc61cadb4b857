#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Platform.h"

// The device services on a desktop (and the parts SDL2 also gives on Android): reachability from the
// network interfaces, a device id kept in the data folder, the browser, the clipboard as the share
// sheet, the short notice drawn over the window, keep-awake and quitting. Main thread only.
class DesktopPlatform : public engine::Platform {
public:
    static constexpr double kNoticeSeconds = 2.0;
    static constexpr const char* kDeviceIdFile = "device-id";

    DesktopPlatform(std::filesystem::path dataFolder, std::string version);

    // When the servers are on this machine, they are reachable whatever the other interfaces say.
    void setLoopbackServers(bool loopback) { loopbackServers_ = loopback; }

    engine::Reachability internetReachability() const override;
    std::string deviceUniqueIdentifier() const override;
    std::string deviceModel() const override;
    std::string operatingSystem() const override;
    std::string appVersion() const override { return version_; }
    bool isAndroid() const override;

    void showToast(const std::string& text) override;
    void shareText(const std::string& text) override;
    void openURL(const std::string& url) override;
    void vibrate() override {}
    void setKeepAwake(bool keepAwake) override;
    void setTargetFrameRate(int framesPerSecond) override;
    void quit() override { quitRequested_ = true; }

    bool isLocationEnabled() const override { return false; }
    void startLocation() override {}
    engine::LocationStatus locationStatus() const override { return engine::LocationStatus::Stopped; }
    engine::GeoPosition lastLocation() const override { return {}; }
    void pickImage(int maxSize, std::function<void(const std::string& png)> done) override;

    // For the front end.
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate() const { return targetFrameRate_; }
    // The notice to draw now, empty when none (it shows for about two seconds).
    std::string currentNotice() const;
    // Seconds until the notice drawn now goes away (when the picture must change); 0 when none shows.
    double noticeSecondsLeft() const;

    // Only web addresses go to the browser.
    static bool isWebAddress(const std::string& url);
    // A device id for a new install: 32 hex digits from the system's random source.
    static std::string newDeviceId();

private:
    std::filesystem::path dataFolder_;
    std::string version_;
    bool loopbackServers_ = false;
    bool quitRequested_ = false;
    int targetFrameRate_ = 60;
    mutable std::string deviceId_;
    std::string notice_;
    std::chrono::steady_clock::time_point noticeUntil_{};
    mutable engine::Reachability cachedReachability_ = engine::Reachability::NotReachable;
    mutable std::chrono::steady_clock::time_point reachabilityCheckedAt_{};
};
