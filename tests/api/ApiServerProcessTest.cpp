#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDatabase.h"
#include "webclient/CurlHttp.h"

extern char** environ;

namespace {

// The rummy-api-server program as the play script runs it: its first line of output, and its exit.
class ServerProcess {
public:
    // errorsFile, when given, gets what the program writes to stderr.
    explicit ServerProcess(const std::vector<std::string>& environment, const std::string& errorsFile = "") {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (!errorsFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = RUMMY_API_SERVER_PATH;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~ServerProcess() {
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

// The port of a "listening on 127.0.0.1:PORT" line, or empty when the line is not one.
std::string portOf(const std::string& line) {
    const std::string prefix = "listening on 127.0.0.1:";
    if (!line.starts_with(prefix)) return {};
    const auto port = line.substr(prefix.size());
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
    return port;
}

// The body of the answer to PRE_ROOMS, the lobby's first request.
std::string askForOffers(const std::string& port) {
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
    EXPECT_TRUE(done);
    EXPECT_EQ(answer.status, 200);
    return answer.body;
}

const std::vector<std::string> kCheapServer = {"RUMMY_API_TOKEN_SECRET=process-test-secret-0123456789abcdef",
                                               "RUMMY_API_PASSWORD_OPSLIMIT=1", "RUMMY_API_PASSWORD_MEMLIMIT=8192",
                                               "RUMMY_API_THREADS=2"};

std::vector<std::string> with(std::vector<std::string> environment, const std::vector<std::string>& more) {
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

TEST(ApiServerProcessTest, PrintsWhereItListensAnswersAndStopsOnSigterm) {
    const auto database = std::filesystem::path(testing::TempDir()) / "api-process-test.sqlite";
    std::filesystem::remove(database);
    ServerProcess server(with(kCheapServer, {"RUMMY_API_DATABASE=" + database.string()}));
    const auto line = server.firstLine();
    const auto port = portOf(line);
    ASSERT_FALSE(port.empty()) << line;
    EXPECT_NE(askForOffers(port).find("\"status\":\"OK\""), std::string::npos);

    EXPECT_EQ(server.stop(SIGTERM), 0);
    // The accounts in the file are nobody else's business on the machine.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    ASSERT_TRUE(std::filesystem::exists(database));
    EXPECT_EQ(std::filesystem::status(database).permissions() & others, std::filesystem::perms::none);
    std::filesystem::remove(database);
    std::filesystem::remove(database.string() + "-wal");
    std::filesystem::remove(database.string() + "-shm");
}

TEST(ApiServerProcessTest, RunsOnPostgresWhenTheSettingsSaySo) {
    if (!TestDatabase::postgresServer()) GTEST_SKIP() << "RUMMY_TEST_POSTGRES names no PostgreSQL server";
    const TestDatabase database(TestDatabase::Backend::Postgres);
    api::ApiSettings settings;
    database.nameIn(settings);
    ServerProcess server(with(kCheapServer, {"RUMMY_API_STORAGE=postgres", "RUMMY_API_POSTGRES=" + settings.postgres,
                                             "RUMMY_API_DATABASE=/nonexistent/not-used.sqlite"}));
    const auto line = server.firstLine();
    const auto port = portOf(line);
    ASSERT_FALSE(port.empty()) << line;
    EXPECT_NE(askForOffers(port).find("\"status\":\"OK\""), std::string::npos);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    const auto storage = database.open();
    EXPECT_FALSE(storage->allPreRooms().empty()) << "the offers went into PostgreSQL";
}

TEST(ApiServerProcessTest, APostgresDatabaseItCannotUseStopsItWithoutShowingThePassword) {
    const TemporaryFolder folder("rummy-api-process");
    const std::string password = "never-show-me-4711";
    for (const std::string& connection :
         {"host=" + folder.file("no-server-here") + " user=rummy password=" + password,
          "postgresql://rummy:" + password + "@%zz/rummy", "host=/tmp password=" + password + " nonsense"}) {
        const auto errors = folder.file("errors.txt");
        ServerProcess server(with(kCheapServer, {"RUMMY_API_STORAGE=postgres", "RUMMY_API_POSTGRES=" + connection}),
                             errors);
        EXPECT_EQ(server.firstLine(), "");
        EXPECT_EQ(server.waitForExit(), 1) << connection;
        std::stringstream said;
        said << std::ifstream(errors).rdbuf();
        EXPECT_FALSE(said.str().empty()) << connection;
        EXPECT_EQ(said.str().find(password), std::string::npos) << said.str();
    }
}

TEST(ApiServerProcessTest, RefusesToStartWithoutATokenSecret) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"RUMMY_API_TOKEN_SECRET=too-short"},
          std::vector<std::string>{"RUMMY_API_TOKEN_SECRET=" + std::string(32, 'a')}}) {
        ServerProcess server(environment);
        EXPECT_EQ(server.firstLine(), "");
        EXPECT_EQ(server.waitForExit(), 1);
    }
}

TEST(ApiServerProcessTest, RefusesASettingsFileWithItsSecretThatOthersMayRead) {
    const TemporaryFolder folder("rummy-api-process");
    const auto config = folder.file("api-server.conf");
    std::ofstream(config) << "token_secret = process-test-secret-0123456789abcdef\n";
    std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    const auto errors = folder.file("errors.txt");
    ServerProcess server({"RUMMY_API_CONFIG=" + config, "RUMMY_API_DATABASE=" + folder.file("db.sqlite")}, errors);
    EXPECT_EQ(server.firstLine(), "");
    EXPECT_EQ(server.waitForExit(), 1);
    std::stringstream said;
    said << std::ifstream(errors).rdbuf();
    EXPECT_NE(said.str().find("chmod 600 " + config), std::string::npos) << said.str();
}

// Files an older server or an operator left readable by others (under umask 022) are the server's
// user's alone once it has started: the database and its journal, the code outbox and the KYC documents.
TEST(ApiServerProcessTest, MakesTheFilesWithPlayersDataPrivateAtStart) {
    namespace fs = std::filesystem;
    const TemporaryFolder folder("rummy-api-process");
    const auto database = folder.file("api.sqlite");
    const auto outbox = folder.file("otp-outbox.txt");
    const auto kyc = folder.file("api.sqlite-kyc");
    fs::create_directory(kyc);
    const auto document = kyc + "/12-pan.jpg";
    for (const auto& file : {database, outbox, document}) std::ofstream{file};
    const auto open = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    for (const auto& file : {database, outbox, document}) fs::permissions(file, open);
    fs::permissions(kyc, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);

    ServerProcess server(with(kCheapServer, {"RUMMY_API_DATABASE=" + database}));
    ASSERT_FALSE(portOf(server.firstLine()).empty());
    const auto others = fs::perms::group_all | fs::perms::others_all;
    for (const auto& file : {database, database + "-wal", database + "-shm", outbox, document, kyc}) {
        if (!fs::exists(file)) continue;
        EXPECT_EQ(fs::status(file).permissions() & others, fs::perms::none) << file;
    }
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

}  // namespace
