/*
 * Stands in for the device in tests: the queries return public fields that a test sets beforehand,
 * and the actions only write to other public fields that it reads afterwards. Nothing links the
 * two groups, so an action never changes what a query answers.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Platform.h"

// A platform that records what the app asked of the device and answers with settable values.
class FakePlatform : public engine::Platform {
public:
    // The defaults describe a device that is online with location running, so a test sets only
    // what differs.
    engine::Reachability reachability = engine::Reachability::ViaLocalAreaNetwork;
    std::string deviceId = "test-device-0001";
    std::string model = "Test Phone";
    std::string os = "TestOS 1.0";
    std::string version = "1.0";
    bool android = false;
    bool locationEnabled = true;
    engine::LocationStatus location = engine::LocationStatus::Running;
    engine::GeoPosition position{19.07, 72.87};
    std::string pickedImage;

    // These lists keep each call in order, repeats included.
    std::vector<std::string> toasts;
    std::vector<std::string> shares;
    std::vector<std::string> openedUrls;
    int vibrations = 0;
    int quits = 0;
    int locationStarts = 0;
    // Unlike the counters above, this and keepAwake hold only the last value set, so earlier calls
    // leave no trace.
    int targetFrameRate = 0;
    bool keepAwake = false;

    engine::Reachability internetReachability() const override { return reachability; }
    std::string deviceUniqueIdentifier() const override { return deviceId; }
    std::string deviceModel() const override { return model; }
    std::string operatingSystem() const override { return os; }
    std::string appVersion() const override { return version; }
    bool isAndroid() const override { return android; }
    void showToast(const std::string& text) override { toasts.push_back(text); }
    void shareText(const std::string& text) override { shares.push_back(text); }
    void openURL(const std::string& url) override { openedUrls.push_back(url); }
    void vibrate() override { ++vibrations; }
    void setKeepAwake(bool on) override { keepAwake = on; }
    void setTargetFrameRate(int fps) override { targetFrameRate = fps; }
    void quit() override { ++quits; }
    bool isLocationEnabled() const override { return locationEnabled; }
    // Only counts the call: a test that wants the status to change after a start must set location
    // itself.
    void startLocation() override { ++locationStarts; }
    engine::LocationStatus locationStatus() const override { return location; }
    engine::GeoPosition lastLocation() const override { return position; }
    // Answers before returning, so the callback runs inside the caller's own call. The number is
    // ignored, and pickedImage is passed on even when it is still empty.
    void pickImage(int, std::function<void(const std::string&)> done) override { done(pickedImage); }
};
