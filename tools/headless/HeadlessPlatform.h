/*
 * Gives the engine a device made of fixed answers: queries return constants, and requests to show
 * something become lines in a list that grows with each one. HeadlessPlayer prints that list by
 * index and compares its size to tell whether the app said something new during sign-up.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Platform.h"

// The device of the headless player: always on the network, a fresh device id per run, notices and
// opened pages printed instead of shown, no location or gallery.
class HeadlessPlatform : public engine::Platform {
public:
    explicit HeadlessPlatform(std::string deviceId) : deviceId_(std::move(deviceId)) {}

    engine::Reachability internetReachability() const override { return engine::Reachability::ViaLocalAreaNetwork; }
    std::string deviceUniqueIdentifier() const override { return deviceId_; }
    std::string deviceModel() const override { return "headless player"; }
    std::string operatingSystem() const override { return "Linux"; }
    std::string appVersion() const override { return "1.0"; }
    bool isAndroid() const override { return false; }

    void showToast(const std::string& text) override { notices.push_back(text); }
    void shareText(const std::string& text) override { notices.push_back("share: " + text); }
    // The address is dropped, so the printed notice says only that a page was wanted.
    void openURL(const std::string&) override { notices.push_back("a web page was asked for"); }
    void vibrate() override {}
    void setKeepAwake(bool) override {}
    void setTargetFrameRate(int) override {}
    void quit() override { quitRequested = true; }

    bool isLocationEnabled() const override { return false; }
    void startLocation() override {}
    engine::LocationStatus locationStatus() const override { return engine::LocationStatus::Stopped; }
    engine::GeoPosition lastLocation() const override { return {}; }
    // Answers inside the call itself with an empty string, so the completion has run before
    // pickImage returns. An empty std::function is skipped, because calling one throws
    // std::bad_function_call.
    void pickImage(int, std::function<void(const std::string&)> done) override {
        if (done) done({});
    }

    std::vector<std::string> notices;
    bool quitRequested = false;

private:
    std::string deviceId_;
};
