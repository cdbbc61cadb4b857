/*
 * Runs the operator's command-line tool as a child process against the database of a live test
 * server, and compares what the tool prints and returns with what players then see through the
 * API. Players, uploads and records go over HTTP through KycFixture, while document ids are read
 * by SQL because the tool's commands take ids. A document must therefore be uploaded before its id
 * is looked up, and reviewed before the record is read again. One test writes to the server's
 * storage directly to plant a name that sign-up would refuse.
 */
#include <gtest/gtest.h>
#include <filesystem>

#include <fstream>

#include "server/api/SqlSession.h"
#include "tests/api/KycFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

using json = nlohmann::json;

// The operator reviews the uploaded documents with the real rummy-api-admin on the running server's database.
class KycAdminTest : public KycFixture {
protected:
    // Output and errors are kept apart because the tests need both: an empty waiting list must
    // print nothing, and a refused command must explain itself on the error stream.
    struct Run {
        int status;
        std::string output;
        std::string errors;
    };
    // Puts the database option first, then "kyc", then the command. With a database path, {"list",
    // "--waiting"} becomes --database <path> kyc list --waiting.
    Run admin(const std::vector<std::string>& command) {
        std::vector<std::string> arguments = {"--database", server_->settings().databasePath};
        // A PostgreSQL database (and the documents' folder) is named the way the server's own settings
        // file names it.
        if (server_->settings().databaseBackend == "postgres") {
            // The temporary stream closes at the end of its statement, so the settings are on disk
            // before the permissions are narrowed and the tool starts.
            const auto config = folder_.file("api-server.conf");
            std::ofstream(config) << "storage = postgres\npostgres = " << server_->settings().postgres
                                  << "\nkyc_dir = " << kycFolder() << "\ntoken_secret = " << kSecret << "\n";
            // The server's user alone may read a file holding the secret, as the tools require.
            std::filesystem::permissions(config,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            arguments = {"--config", config};
        }
        arguments.push_back("kyc");
        arguments.insert(arguments.end(), command.begin(), command.end());
        // The counter gives each run in a test its own file name, admin-1, admin-2 and so on, so a
        // later run does not reuse the name of an earlier one.
        ChildProcess tool(RUMMY_API_ADMIN_PATH, arguments, {}, folder_.file("admin-" + std::to_string(++runs_)));
        EXPECT_TRUE(tool.started());
        const int status = tool.waitForExit(std::chrono::seconds(20));
        return {status, tool.output(), tool.errors()};
    }
    // The type is the stored one, not the one the app sends: an "ID" upload is found as 'identity'
    // and a "PAN" upload as 'bank'. Descending ids put the newest document first when a player has
    // several of one type.
    std::string documentId(const std::string& userId, const std::string& type) {
        return queryText("SELECT id FROM kyc_documents WHERE user_id = " + userId + " AND type = '" + type +
                         "' ORDER BY id DESC");
    }

    TemporaryFolder folder_{"rummy-kyc-admin"};
    int runs_ = 0;
};

TEST_F(KycAdminTest, ApprovingVerifiesAndRefusingAsksForANewUpload) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // The bank details are saved before the uploads so that the operator's list has an account
    // line to show beside the documents.
    ASSERT_EQ(postJson({{"TAG", "SAVE_BANK"},
                        {"user_id", asha.id},
                        {"name", "Asha Rao"},
                        {"number", "123456789"},
                        {"ifsc", "SBIN0001234"}},
                       asha.token)["status"],
              "OK");
    ASSERT_EQ(envelope(upload(asha, "ID", png()))["status"], "OK");
    ASSERT_EQ(envelope(upload(asha, "PAN", jpeg(), "File.jpg", "image/jpeg"))["status"], "OK");
    const auto identity = documentId(asha.id, "identity");
    const auto bank = documentId(asha.id, "bank");

    auto run = admin({"list", "--waiting"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("user " + asha.id + " (Asha)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("waiting   identity"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bank account: 123456789, IFSC SBIN0001234, holder Asha Rao"), std::string::npos)
        << run.output;
    // Just the folder is matched, since the file's own name is random and not known here.
    EXPECT_NE(run.output.find(kycFolder() + "/"), std::string::npos) << "the operator is told where the file is";

    run = admin({"approve", identity});
    ASSERT_EQ(run.status, 0) << run.errors;
    run = admin({"refuse", bank});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto shown = record(asha);
    EXPECT_EQ(shown["icard_verify"], "1");
    EXPECT_EQ(RawHttp::get(documentAddress(shown, "Identitycard")).status, 200) << "an approved document still shows";
    // Refusal takes the bank state from waiting (2) back to 0, and the document's address goes
    // back to "0", the value that stands for no document.
    EXPECT_EQ(shown["bank_verify"], "0");
    EXPECT_EQ(shown["Bank"], "0");
    EXPECT_EQ(admin({"list", "--waiting"}).output, "");
    run = admin({"list"});
    EXPECT_NE(run.output.find(identity + "  verified"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(bank + "  refused"), std::string::npos) << run.output;

    // A verified identity takes no new document; a refused bank document is uploaded again and waits.
    EXPECT_EQ(envelope(upload(asha, "ID", png()))["status"], "FAILED");
    EXPECT_EQ(envelope(upload(asha, "PAN", png()))["status"], "OK");
    EXPECT_EQ(record(asha)["bank_verify"], "2");

    // Refusals change nothing.
    const auto before = kycSnapshot();
    // In the table, exit status 1 goes with a well-formed command that the data do not permit,
    // such as a document already reviewed or an unknown id. Status 2 goes with a command line that
    // is itself wrong: an id that is not a plain number, a missing id, an unknown option or verb,
    // or no command.
    struct Case {
        std::vector<std::string> command;
        int status;
    };
    for (const auto& c : std::vector<Case>{{{"approve", identity}, 1},
                                           {{"refuse", identity}, 1},
                                           {{"approve", "99999"}, 1},
                                           {{"approve", "1; DROP TABLE users"}, 2},
                                           {{"approve", "-3"}, 2},
                                           {{"approve"}, 2},
                                           {{"list", "--all"}, 2},
                                           {{"remove", identity}, 2},
                                           {{}, 2}}) {
        run = admin(c.command);
        // The empty command has no first word, so it must be tested before command[0] is read for
        // the failure text.
        EXPECT_EQ(run.status, c.status) << (c.command.empty() ? "" : c.command[0]) << ": " << run.errors;
        EXPECT_FALSE(run.errors.empty());
    }
    EXPECT_EQ(kycSnapshot(), before);
}

// A document reviewed after its user was verified some other way (a registered PAN) leaves that alone.
TEST_F(KycAdminTest, RefusingAnOldDocumentDoesNotUndoAVerifiedPan) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // The upload has to come before the PAN is registered, because a verified identity takes no
    // new document. That leaves a waiting document beside an identity already verified by other
    // means.
    ASSERT_EQ(envelope(upload(asha, "ID", png()))["status"], "OK");
    ASSERT_EQ(postJson({{"TAG", "PAN_CARD"}, {"user_id", asha.id}, {"pan_number", "ABCDE1234F"}, {"kyc_name", "Asha"}},
                       asha.token)["status"],
              "OK");
    const auto run = admin({"refuse", documentId(asha.id, "identity")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(record(asha)["icard_verify"], "1");
}

// A player's name reaches the operator's terminal without the control characters a terminal would obey.
TEST_F(KycAdminTest, TheListShowsNoTerminalCommandsFromAPlayersName) {
    const auto ravi = signUp("Ravi", "ravi@example.in", "9876511111");
    // Stops here on a failed sign-up, as std::stoll below would throw on an empty id.
    ASSERT_FALSE(ravi.id.empty());
    // Sign-up takes printable names only; this one was stored before it did.
    server_->storage().transaction(api::Storage::TransactionKind::Write, [&](api::SqlSession& session) {
        // The bytes c2 9b are U+009B, the one-character form of the escape sequence opener, so
        // with "2J" a terminal could clear its screen. The literal is split because "\x9b2" would
        // read the 2 as another hex digit.
        session.query("UPDATE users SET name = $1 WHERE id = $2")
            .bind(1, std::string("Ravi\xc2\x9b"
                                 "2J"))
            .bind(2, static_cast<std::int64_t>(std::stoll(ravi.id)))
            .run();
    });
    ASSERT_EQ(envelope(upload(ravi, "ID", png()))["status"], "OK");
    const auto run = admin({"list"});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The two-byte control character becomes a single "?", and the harmless "2J" after it stays as
    // text.
    EXPECT_NE(run.output.find("(Ravi?2J)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos);
}

}  // namespace
