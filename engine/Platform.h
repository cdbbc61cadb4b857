#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/Event.h"

namespace engine {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

enum class LocationStatus { Stopped, Initializing, Running, Failed };

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// A push notification as the device received it.
struct PushMessage {
    std::string title;
    std::string body;
    std::map<std::string, std::string> data;
};

// The device: network, identity, notices, sharing, browser, vibration, location, gallery, push, quitting.
// The app implements it on the real system; tests use a recording fake.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Reachability internetReachability() const = 0;
    virtual std::string deviceUniqueIdentifier() const = 0;
    virtual std::string deviceModel() const = 0;
    virtual std::string operatingSystem() const = 0;
    virtual std::string appVersion() const = 0;
    virtual bool isAndroid() const = 0;

    // The system's short notice; only Android has one.
    virtual void showToast(const std::string& text) = 0;
    virtual void shareText(const std::string& text) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void vibrate() = 0;
    virtual void setKeepAwake(bool keepAwake) = 0;
    virtual void setTargetFrameRate(int framesPerSecond) = 0;
    virtual void quit() = 0;

    virtual bool isLocationEnabled() const = 0;
    virtual void startLocation() = 0;
    virtual LocationStatus locationStatus() const = 0;
    virtual GeoPosition lastLocation() const = 0;

    // Picks one picture from the gallery; the callback gets PNG bytes, or empty on cancel.
    virtual void pickImage(int maxSize, std::function<void(const std::string& png)> done) = 0;

    // Push notifications: raised by the platform on the main thread.
    Event<const std::string&> onTokenReceived;
    Event<const PushMessage&> onMessageReceived;
};

}  // namespace engine
