/*
 * Starts the real server program as a child process and judges it from outside: by its first
 * output line, one HTTP answer and its exit code. ServerProcess owns the child and the reading end
 * of a pipe joined to the child's stdout. A test reads the first line to learn the port or to see
 * that start-up failed, and then collects the exit code through stop or waitForExit. If a test
 * ends early, the destructor kills and reaps a child that is still running.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "webclient/CurlHttp.h"

extern char** environ;

namespace {

// The rummy-api-server program as the play script runs it: its first line of output, and its exit.
class ServerProcess {
public:
    // The child gets exactly the given entries as its environment and inherits none from the test
    // run, so settings on the developer's machine cannot change the result.
    explicit ServerProcess(const std::vector<std::string>& environment) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        // Takes pointers into the copied strings, so env must be complete before this loop and
        // stay alive until the spawn. The list ends with a null pointer, as posix_spawn expects.
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = RUMMY_API_SERVER_PATH;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its own writing end. While it stayed open, the pipe would never
        // report its end, and firstLine would sit out its full 10 seconds for a child that had
        // already exited.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~ServerProcess() {
        // Skips a child that was already waited for, since its process number may by then belong
        // to another process.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // The first line on stdout, or empty when the program ends (or is silent for 10 s) without one.
    std::string firstLine() {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{out_, POLLIN, 0};
            // Waits in steps of 100 ms so that the deadline is checked even when nothing arrives.
            // A closed pipe also counts as ready; the read then returns 0 and ends the loop.
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c;
            if (read(out_, &c, 1) != 1 || c == '\n') break;
            line.push_back(c);
        }
        return line;
    }

    int stop(int signal) {
        kill(pid_, signal);
        return waitForExit();
    }

    int waitForExit() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        // A child that died from a signal gives -1. The expected 0 after SIGTERM thus proves that
        // the program handled the signal and left normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
};

TEST(ApiServerProcessTest, PrintsWhereItListensAnswersAndStopsOnSigterm) {
    const auto database = std::filesystem::path(testing::TempDir()) / "api-process-test.sqlite";
    std::filesystem::remove(database);
    // Sets no port, so the test takes the real one from the printed line.
    ServerProcess server({"RUMMY_API_TOKEN_SECRET=process-test-secret-0123456789abcdef",
                          "RUMMY_API_DATABASE=" + database.string(), "RUMMY_API_PASSWORD_OPSLIMIT=1",
                          "RUMMY_API_PASSWORD_MEMLIMIT=8192", "RUMMY_API_THREADS=2"});
    const auto line = server.firstLine();
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    const auto port = line.substr(prefix.size());
    ASSERT_TRUE(!port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos) << line;

    webclient::CurlHttp http;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:" + port + "/api/index.php";
    request.fields = {{"TAG", "PRE_ROOMS"}};
    bool done = false;
    engine::HttpResponse answer;
    http.post(request, [&](const engine::HttpResponse& response) {
        answer = response;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        http.poll();
        if (!done) http.wait(50);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("\"status\":\"OK\""), std::string::npos);

    EXPECT_EQ(server.stop(SIGTERM), 0);
    std::filesystem::remove(database);
    // SQLite may keep these side files next to the database in write-ahead mode. Removing one that
    // does not exist is no error.
    std::filesystem::remove(database.string() + "-wal");
    std::filesystem::remove(database.string() + "-shm");
}

TEST(ApiServerProcessTest, RefusesToStartWithoutATokenSecret) {
    // Tries no secret at all and one that is too short. The program has to end by itself with code
    // 1, before it prints a listening line.
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"RUMMY_API_TOKEN_SECRET=too-short"}}) {
        ServerProcess server(environment);
        EXPECT_EQ(server.firstLine(), "");
        EXPECT_EQ(server.waitForExit(), 1);
    }
}

}  // namespace
