#pragma once
#include <optional>
#include <string>
#include <vector>

// The command line of rummy-app; usage() describes every option.
struct AppOptions {
    std::string apiUrl;
    // The screen the window opens on instead of the first (checking one screen by hand, idle measurements).
    std::string startScreen;
    std::string screenshotScreen;
    double screenshotAfter = 1;
    std::string screenshotOut;
    int width = 1280;
    int height = 720;
    bool software = false;
    long frames = -1;
    bool help = false;

    // Throws std::invalid_argument with a message naming the bad argument. --api is kept as the full
    // endpoint (ApiAddress::endpoint), so a bad address is refused before any window opens.
    static AppOptions parse(const std::vector<std::string>& arguments);
    // The forms of the command line and what each option does, as --help prints it.
    static const char* usage();
    // Whether the URL's host is this machine (127.0.0.0/8, ::1, localhost).
    static bool isLoopback(const std::string& url);
};
