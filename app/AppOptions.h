#pragma once
#include <optional>
#include <string>
#include <vector>

// The command line of rummy-app.
//   --api URL            the web API to use (http://host:port or the full .../api/index.php address)
//   --screenshot SCREEN  render SCREEN without a visible window and write it as PNG, then exit
//   --after SECONDS      how long the screen runs before the picture is taken (default 1)
//   --out FILE           where the PNG goes (default SCREEN.png)
//   --size WxH           window size (default 1280x720)
//   --software           use the software renderer
//   --frames N           close after N pictures (start-up measurements, smoke runs)
struct AppOptions {
    std::string apiUrl;
    std::string screenshotScreen;
    double screenshotAfter = 1;
    std::string screenshotOut;
    int width = 1280;
    int height = 720;
    bool software = false;
    long frames = -1;

    // Throws std::invalid_argument with a message naming the bad argument.
    static AppOptions parse(const std::vector<std::string>& arguments);
    static const char* usage();

    // "http://host:port" becomes "http://host:port/api/index.php"; a full address is kept.
    static std::string apiEndpoint(const std::string& url);
    // The server's base ("http://host:port/") of an endpoint ending in "api/index.php".
    static std::string serverBase(const std::string& endpoint);
    // Whether the URL's host is this machine (127.0.0.0/8, ::1, localhost).
    static bool isLoopback(const std::string& url);
};
