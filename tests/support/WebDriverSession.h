#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class ChildProcess;

// A real headless Chromium driven over the W3C WebDriver protocol: chromedriver started on a free loopback
// port, one browser session with a profile of its own, and the few commands a page test needs. Throws
// std::runtime_error with chromedriver's answer when a command fails.
class WebDriverSession {
public:
    // Why there is no browser here ("chromium is not installed ..."); empty when chromium is installed.
    static std::string missingBrowser();

    // Starts chromedriver and a headless browser whose profile and logs go into the folder; throws when
    // either program is missing.
    explicit WebDriverSession(const std::filesystem::path& folder);
    ~WebDriverSession();
    WebDriverSession(const WebDriverSession&) = delete;
    WebDriverSession& operator=(const WebDriverSession&) = delete;

    void open(const std::string& url);
    void refresh();
    std::string currentUrl();
    // Waits until the address holds the text (a click's navigation may still be under way when the click
    // returns); false when it does not within the time.
    bool waitForUrl(const std::string& part, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    std::string title();
    // The visible text of the first element the CSS selector finds.
    std::string text(const std::string& css);
    void click(const std::string& css);
    // The computed value of a CSS property of the first element the selector finds ("rgba(46, 158, 91, 1)").
    std::string css(const std::string& selector, const std::string& property);
    bool exists(const std::string& css);
    // The picture of the browser's window as PNG.
    void saveScreenshot(const std::filesystem::path& file);

private:
    nlohmann::json command(const std::string& method, const std::string& path,
                           const nlohmann::json& body = nlohmann::json::object());
    std::string element(const std::string& css);

    std::unique_ptr<ChildProcess> driver_;
    std::string base_;
    std::string session_;
};
