/*
 * Runs a headless Chromium for page tests by starting chromedriver as a child process and talking
 * to it over HTTP with JSON. The constructor learns the driver's port from its output, stores the
 * address in base_, and then opens a session whose id goes into session_. Page operations build a
 * path from that id and go through command(), which sends the request, turns a failure into an
 * exception and unwraps the answer. Operations on one element first ask element() for its
 * reference. The destructor closes the session while the driver still runs, then stops the driver.
 */
#include "tests/support/WebDriverSession.h"

#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PageClient.h"

namespace {

// The W3C key under which an element reference comes back.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// The program's path on PATH, or empty text.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // Without a PATH in the environment the two usual system folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound includes size() so that an empty last entry is still tried: for "/bin:" the colon
    // is at 4, start becomes 5, which equals the size, and the empty folder is read as ".".
    while (start <= folders.size()) {
        const auto end = folders.find(':', start);
        const auto folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string browserPath() {
    // The order matters: the first name found on PATH wins.
    for (const char* name : {"chromium", "chromium-browser"})
        if (auto found = onPath(name); !found.empty()) return found;
    return {};
}

}  // namespace

std::string WebDriverSession::missingBrowser() {
    if (browserPath().empty())
        return "chromium is not installed (Debian package chromium; scripts/deps.sh installs it)";
    return {};
}

// If this throws, ~WebDriverSession does not run; a driver that was already started is then left
// to ChildProcess's own destructor.
WebDriverSession::WebDriverSession(const std::filesystem::path& folder) {
    if (const auto missing = missingBrowser(); !missing.empty()) throw std::runtime_error(missing);
    // A browser without its driver is a broken installation, not one to skip.
    if (onPath("chromedriver").empty())
        throw std::runtime_error("chromium is installed but chromedriver is not (Debian package chromium-driver)");
    std::filesystem::create_directories(folder);
    // Port 0: chromedriver takes a free port and says which.
    driver_ = std::make_unique<ChildProcess>(onPath("chromedriver"),
                                             std::vector<std::string>{"--port=0", "--allowed-ips=127.0.0.1"},
                                             std::map<std::string, std::string>{}, (folder / "chromedriver").string());
    if (!driver_->started()) throw std::runtime_error("chromedriver did not start");
    constexpr std::string_view kStarted = "started successfully on port ";
    // A steady clock keeps the limit at 20 seconds even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int port = 0;
    while (port == 0 && std::chrono::steady_clock::now() < deadline) {
        const auto output = driver_->output();
        // atoi stops at the first character that is not a digit, so "port 41233." gives 41233.
        // Text that ends right after "port " gives 0, and the loop reads the output again.
        if (const auto at = output.find(kStarted); at != std::string::npos)
            port = std::atoi(output.c_str() + at + kStarted.size());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (port == 0) throw std::runtime_error("chromedriver named no port: " + driver_->output() + driver_->errors());
    base_ = "http://127.0.0.1:" + std::to_string(port);

    // The profile lies inside the caller's folder, so sessions given different folders share no
    // cookies or stored data.
    std::vector<std::string> arguments = {
        "--headless=new", "--disable-gpu",         "--disable-dev-shm-usage",
        "--no-first-run", "--window-size=480,860", "--user-data-dir=" + (folder / "profile").string()};
    // Chromium's sandbox cannot run as root; an unprivileged user keeps it.
    if (geteuid() == 0) arguments.push_back("--no-sandbox");
    // nlohmann::json turns a braced list of string-keyed pairs into an object, so each extra brace
    // level here is one nested object. "binary" makes the driver start the very program
    // browserPath() found.
    const nlohmann::json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "chrome"}, {"goog:chromeOptions", {{"binary", browserPath()}, {"args", arguments}}}}}}}};
    const auto created = command("POST", "/session", capabilities);
    session_ = created.value("sessionId", "");
    if (session_.empty()) throw std::runtime_error("chromedriver opened no session: " + created.dump());
}

WebDriverSession::~WebDriverSession() {
    try {
        // This must come before the driver stops, since the driver is what carries out the
        // request. An exception leaving a destructor would end the whole test program, hence the
        // catch.
        if (!session_.empty()) command("DELETE", "/session/" + session_);
    } catch (const std::exception&) {
        // The browser is gone already; chromedriver goes below.
    }
    if (driver_) driver_->stop();
}

// GET and DELETE go out without the body; any other method is sent as a POST. WebDriver expects a
// JSON object with each POST, which is why the default body is {} and not null.
nlohmann::json WebDriverSession::command(const std::string& method, const std::string& path,
                                         const nlohmann::json& body) {
    const auto response = method == "GET" || method == "DELETE"
                              ? PageClient::send(method, base_ + path)
                              : PageClient::post(base_ + path, body.dump(), "application/json; charset=utf-8");
    if (!response.completed) throw std::runtime_error("chromedriver did not answer " + path + ": " + response.error);
    // With exceptions turned off, unreadable text gives a discarded value that is not an object,
    // so it ends in the same error as a bad status.
    auto answer = nlohmann::json::parse(response.body, nullptr, false);
    if (response.status != 200 || !answer.is_object())
        throw std::runtime_error("chromedriver refused " + method + " " + path + ": " + response.body.substr(0, 600));
    // WebDriver wraps each result: {"value":"Lobby"} returns "Lobby". An answer without the member
    // returns null.
    return answer.value("value", nlohmann::json());
}

void WebDriverSession::open(const std::string& url) {
    command("POST", "/session/" + session_ + "/url", {{"url", url}});
}

void WebDriverSession::refresh() { command("POST", "/session/" + session_ + "/refresh"); }

std::string WebDriverSession::currentUrl() {
    return command("GET", "/session/" + session_ + "/url").get<std::string>();
}

bool WebDriverSession::waitForUrl(const std::string& part, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The address is checked before the clock, so even a deadline of zero gets one look, and a
    // change during the last sleep still counts.
    while (currentUrl().find(part) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string WebDriverSession::title() { return command("GET", "/session/" + session_ + "/title").get<std::string>(); }

// The driver answers with an error status when nothing matches, so command() throws here. The
// reference is looked up anew for each operation because one kept from before a page load would be
// stale.
std::string WebDriverSession::element(const std::string& css) {
    const auto found =
        command("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", css}});
    return found.at(kElementKey).get<std::string>();
}

bool WebDriverSession::exists(const std::string& css) {
    // The plural endpoint answers an empty array when nothing matches, so absence gives false
    // where element() would throw.
    const auto found =
        command("POST", "/session/" + session_ + "/elements", {{"using", "css selector"}, {"value", css}});
    return found.is_array() && !found.empty();
}

std::string WebDriverSession::text(const std::string& css) {
    return command("GET", "/session/" + session_ + "/element/" + element(css) + "/text").get<std::string>();
}

void WebDriverSession::click(const std::string& css) {
    command("POST", "/session/" + session_ + "/element/" + element(css) + "/click");
}

std::string WebDriverSession::css(const std::string& selector, const std::string& property) {
    return command("GET", "/session/" + session_ + "/element/" + element(selector) + "/css/" + property)
        .get<std::string>();
}

void WebDriverSession::saveScreenshot(const std::filesystem::path& file) {
    const auto encoded = command("GET", "/session/" + session_ + "/screenshot").get<std::string>();
    // Base64 text is longer than what it encodes (400 characters hold at most 300 bytes), so its
    // length is always room enough; length receives the real count.
    std::vector<unsigned char> png(encoded.size());
    std::size_t length = 0;
    // No characters are ignored and no end pointer is given, so a line break or trailing rubbish
    // makes the decoding fail instead of cutting the picture short.
    if (sodium_base642bin(png.data(), png.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        throw std::runtime_error("chromedriver's screenshot is not base64");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(length));
}
