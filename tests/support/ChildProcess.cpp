/*
 * Starts a program with posix_spawn, sends its output to two files, and follows it by polling
 * those files and waitpid. The methods share pid_, exited_ and status_: pid_ stays at or below 0
 * when the start failed, and exited_ is set once the process has been reaped. After that its pid
 * must not be signalled or waited for again, as the system may give it to another process.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Opens the file anew at each call, so it sees what has been written so far; a file that can't be
// opened gives an empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, const std::string& outputPrefix)
    : outPath_(outputPrefix + ".out"), errPath_(outputPrefix + ".err") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // The caller's values win: an inherited variable is added only when the caller did not name
    // it. Nothing else of the test's environment reaches the child.
    std::map<std::string, std::string> env = environment;
    for (const char* inherited : {"PATH", "HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(inherited); value && !env.count(inherited)) env[inherited] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    // Pointers are taken only after envText is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling. The argument list below follows the same
    // order, and both end with the null pointer that posix_spawn needs.
    std::vector<char*> envp;
    for (auto& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText = {program};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& entry : argText) argv.push_back(entry.data());
    argv.push_back(nullptr);

    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

// Waits after the kill so that no zombie is left behind.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int ChildProcess::waitForListeningPort(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = output();
        const auto at = text.find("listening on ");
        const auto line = at == std::string::npos ? std::string::npos : text.find('\n', at);
        if (line != std::string::npos) {
            const auto colon = text.rfind(':', line);
            return std::atoi(text.substr(colon + 1, line - colon - 1).c_str());
        }
        if (pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
            // Remembers that this waitpid reaped the child, so waitForExit can return its status
            // later; a process that never started is not marked.
            exited_ = pid_ > 0;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

int ChildProcess::waitForExit(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!exited_) {
        // Polls before looking at the clock, so even a zero deadline notices a process that has
        // already ended.
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            exited_ = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

// A process that ignores SIGTERM for 20 seconds is killed by waitForExit and gives -1; one that
// had already ended gives its stored status.
int ChildProcess::stop() {
    if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
    return waitForExit(std::chrono::seconds(20));
}

void ChildProcess::killNow() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    exited_ = true;
}

std::string ChildProcess::output() const { return readFile(outPath_); }

std::string ChildProcess::errors() const { return readFile(errPath_); }
