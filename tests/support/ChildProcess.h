#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// A program of ours run as its own process, the way ./play runs the servers: its output goes to files in a
// folder of the test's, it gets the environment the test gives plus the test's own PATH and HOME, and it is
// killed (SIGKILL) if it is still running when this goes away.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::string& outputPrefix);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The port of its "listening on ADDRESS:PORT" line; 0 when it ends or stays silent until the deadline.
    int waitForListeningPort(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Its exit status; -1 when it was killed by a signal or the deadline passed (it is killed then).
    int waitForExit(std::chrono::milliseconds deadline);
    // Sends SIGTERM and waits for the exit.
    int stop();
    // Sends SIGKILL, as a crash or the kernel's out-of-memory killer would, and waits for the end.
    void killNow();
    std::string output() const;
    std::string errors() const;

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
    std::string outPath_;
    std::string errPath_;
};
