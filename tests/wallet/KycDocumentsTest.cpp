/*
 * Exercises the identity and bank document panel: which parts show for each review state, which
 * picture addresses are fetched, and how a picked picture is uploaded and its ending reported.
 * WalletRun holds the lobby, the player record and the recorded requests; a request waits until
 * the test answers or fails it. The panel takes its state and picture paths from the record when
 * it is shown, so the tests set the record first and call show() afterwards. A later change of
 * state reaches the open panel through the answer to a USER_INFO request.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/SessionTokenStore.h"
#include "engine/ReceivedPictures.h"
#include "tests/wallet/WalletRun.h"
#include "wallet/KYCController.h"

// Named, so that the file's helpers keep to themselves when the build joins files into one.
namespace kyc_documents_test {

using json = nlohmann::json;

const std::string kPanel = "KYCDocuments";
const std::string kIdentity = "KYCDocuments/Box/Identity/";
const std::string kBank = "KYCDocuments/Box/BankDocument/";
const std::string kServer = "https://api.rummy.test/";

TEST(KycDocumentsStateTest, EachDocumentShowsItsStateAndAnUnknownStateChangesNothing) {
    struct Case {
        int state;
        bool verified, upload, waiting;
    };
    // State 0 offers only the upload, 1 shows only the verified mark, and 2 shows the waiting note
    // while still offering the upload, so a document under review can be replaced.
    const Case cases[] = {{0, false, true, false}, {1, true, false, false}, {2, false, true, true}};
    for (const bool bankDocument : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (bankDocument ? "bank" : "identity") << " state " << c.state);
            // Every case gets a fresh run, so its result cannot be left over from the state shown
            // before it.
            WalletRun run;
            run.open();
            (bankDocument ? run.user->BankVerification : run.user->iCardVerification) = c.state;
            run.show(kPanel);
            const std::string& base = bankDocument ? kBank : kIdentity;
            EXPECT_EQ(run.shown(base + "Verified"), c.verified);
            EXPECT_EQ(run.shown(base + "Upload"), c.upload);
            EXPECT_EQ(run.shown(base + "Waiting"), c.waiting);
        }
    }
    // State 3 keeps whatever the screen showed last.
    WalletRun run;
    // The two documents start in different states, 1 and 2, so the check after state 3 proves that
    // each keeps its own parts and not some common default.
    run.open();
    run.user->iCardVerification = 1;
    run.user->BankVerification = 2;
    run.show(kPanel);
    // Leaving the panel and showing it again makes it read the record a second time.
    run.tap("KYCDocuments/Box/BackBtn");
    run.user->iCardVerification = 3;
    run.user->BankVerification = 3;
    run.show(kPanel);
    EXPECT_TRUE(run.shown(kIdentity + "Verified"));
    EXPECT_FALSE(run.shown(kIdentity + "Upload"));
    EXPECT_TRUE(run.shown(kBank + "Waiting"));
    EXPECT_TRUE(run.shown(kBank + "Upload"));
}

class KycDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override { run.open(); }

    // Requests for pictures: the only GETs the screen makes.
    std::vector<const RecordingHttp::Call*> pictureFetches() {
        // The pointers lead to the harness's own call records, not to copies, so the tests can
        // answer a request through them.
        std::vector<const RecordingHttp::Call*> out;
        for (const auto& call : run.h.http().calls())
            if (!call.isPost) out.push_back(&call);
        return out;
    }
    std::string picture(const std::string& base) const { return run.h.sprite(WalletRun::at(base + "Frame/Picture")); }

    WalletRun run;
};

TEST_F(KycDocumentsTest, UploadedPicturesAreFetchedFromOurServerOnlyAndAZeroFetchesNothing) {
    // The token has to be stored before the panel is shown, because showing it sends the fetch
    // that carries the token as its Bearer header.
    run.h.tokens().save("v1.42.9.session");
    run.user->icard = "uploads/kyc/42-ID.png";
    run.user->bank_document = "0";
    run.show(kPanel);
    auto fetches = pictureFetches();
    ASSERT_EQ(fetches.size(), 1u) << "a document of \"0\" has no picture";
    EXPECT_EQ(fetches[0]->request.url, kServer + "uploads/kyc/42-ID.png");
    ASSERT_EQ(fetches[0]->request.headers.size(), 1u);
    EXPECT_EQ(fetches[0]->request.headers[0].second, "Bearer v1.42.9.session");

    // The helper hands out const pointers, while answering a request changes it, hence the cast.
    // The stated size of 400 by 250 is what the shape check below relies on.
    run.answerText(const_cast<RecordingHttp::Call&>(*fetches[0]), WalletRun::pngHeader(400, 250));
    const std::string shown = picture(kIdentity);
    EXPECT_TRUE(engine::ReceivedPictures::isReceived(shown)) << shown;
    EXPECT_FALSE(run.shown(kIdentity + "Frame/Empty"));
    // The picture keeps its shape inside its frame.
    const engine::Node& holder = run.h.node(WalletRun::at(kIdentity + "Frame/Picture"));
    const engine::Node& frame = run.h.node(WalletRun::at(kIdentity + "Frame"));
    // 400 / 250 is 1.6, so the holder must be 1.6 times as wide as it is high, whatever the size
    // of the frame.
    EXPECT_FLOAT_EQ(holder.size.x / holder.size.y, 400.0f / 250.0f);
    EXPECT_LE(holder.size.y, frame.size.y);
    // The middle of the holder's height must fall on the middle of the frame's height.
    EXPECT_FLOAT_EQ(holder.position.y + holder.size.y / 2, frame.size.y / 2);
}

TEST_F(KycDocumentsTest, AFailedOrUnreadableFetchLeavesTheHolderAsItWas) {
    run.user->icard = "uploads/a.png";
    run.user->bank_document = "uploads/b.png";
    run.show(kPanel);
    // Taken while both fetches are still pending. The bank holder is compared with the same value
    // below, as both start out with the same sprite.
    const std::string before = picture(kIdentity);
    auto fetches = pictureFetches();
    // Stops the test here if a fetch is missing, since both entries are used by index.
    ASSERT_EQ(fetches.size(), 2u);
    run.fail(const_cast<RecordingHttp::Call&>(*fetches[0]));
    run.answerText(const_cast<RecordingHttp::Call&>(*fetches[1]), "<html>not found</html>", 404);
    EXPECT_EQ(picture(kIdentity), before);
    EXPECT_EQ(picture(kBank), before);
    EXPECT_TRUE(run.shown(kIdentity + "Frame/Empty"));
}

TEST(KycDocumentsAddressTest, ARecordsPathIsFetchedOnlyUnderOurServersBase) {
    const std::string domain = "http://127.0.0.1:8080/";
    struct Case {
        std::string path;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"uploads/kyc/42-ID.png", domain + "uploads/kyc/42-ID.png"},
        {"/uploads/kyc/42-ID.png", domain + "uploads/kyc/42-ID.png"},
        {"http://127.0.0.1:8080/uploads/a.png", domain + "uploads/a.png"},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"https://pictures.example/a.png", std::nullopt},
        {"http://127.0.0.1:8080.example/a.png", std::nullopt},
        {"//pictures.example/a.png", domain + "pictures.example/a.png"},
        {"../secret.png", std::nullopt},
        {"uploads/../../etc/passwd", std::nullopt},
        {"uploads/..", std::nullopt},
        {"uploads/..a.png", domain + "uploads/..a.png"},
        {"uploads/a.png?x=http://pictures.example", std::nullopt},
        {"uploads\\a.png", std::nullopt},
        {"%2e%2e/a.png", std::nullopt},
        {"uploads/a b.png", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KYCController::pictureAddress(domain, c.path), c.address);
    }
}

TEST_F(KycDocumentsTest, APickedPictureIsShownAndUploadedAsAPngFilePartAfterTheFields) {
    run.h.tokens().save("v1.42.9.session");
    run.show(kPanel);
    struct Case {
        std::string button;
        std::string base;
        std::string type;
    };
    // The identity upload is left unanswered when the bank round begins, so the second round also
    // shows that one pending upload does not block the other document.
    for (const Case& c : {Case{kIdentity + "Upload", kIdentity, "ID"}, Case{kBank + "Upload", kBank, "PAN"}}) {
        SCOPED_TRACE(c.type);
        run.h.platform().pickedImage = WalletRun::pngHeader(500, 320);
        run.tap(c.button);
        const auto& upload = run.h.http().last();
        EXPECT_TRUE(upload.isPost);
        EXPECT_EQ(upload.request.url, WalletRun::kApi);
        // The picture is not among these names: it travels separately as the request's single
        // file, and its bytes must be exactly those picked.
        EXPECT_EQ(upload.fieldNames(), (std::vector<std::string>{"type", "TAG", "user_id"}));
        EXPECT_EQ(upload.field("type"), c.type);
        EXPECT_EQ(upload.field("TAG"), "UPLOAD_FILE");
        EXPECT_EQ(upload.field("user_id"), "42");
        ASSERT_EQ(upload.request.files.size(), 1u);
        EXPECT_EQ(upload.request.files[0].field, "image");
        EXPECT_EQ(upload.request.files[0].fileName, "File.png");
        EXPECT_EQ(upload.request.files[0].contentType, "image/png");
        EXPECT_EQ(upload.request.files[0].bytes, WalletRun::pngHeader(500, 320));
        ASSERT_EQ(upload.request.headers.size(), 1u);
        EXPECT_EQ(upload.request.headers[0].second, "Bearer v1.42.9.session");
        // No answer has been given yet, so the picked picture is shown at once and not only after
        // the server accepts it.
        EXPECT_TRUE(engine::ReceivedPictures::isReceived(picture(c.base)));
        EXPECT_FALSE(run.h.node(WalletRun::at(c.button)).button()->interactable) << "one upload at a time";
    }
}

TEST_F(KycDocumentsTest, ACancelledPickOrANonPictureSendsNothing) {
    run.show(kPanel);
    // Counted after the panel is shown, so requests made by showing it do not matter.
    const std::size_t before = run.h.http().calls().size();
    // The empty string is a cancelled pick; the other is a file whose bytes are not a PNG.
    for (const std::string& picked : {std::string(), std::string("GIF89a not a png")}) {
        run.h.platform().pickedImage = picked;
        run.tap(kIdentity + "Upload");
    }
    EXPECT_EQ(run.h.http().calls().size(), before);
    EXPECT_TRUE(run.shown(kIdentity + "Frame/Empty"));
}

TEST_F(KycDocumentsTest, EachWayAnUploadEndsIsToldInThePopup) {
    enum class Ending { Accepted, Refused, TransportFailure, HttpError, NotJson };
    struct Case {
        Ending ending;
        bool popup;
        std::string title;
        std::string text;
    };
    // A refusal shows the server's message, a transport failure the connection's own error text,
    // and an HTTP error its status code. A reply that is not JSON raises no pop-up at all.
    const Case cases[] = {
        {Ending::Accepted, true, "Success", "Your document is uploaded and waiting for review."},
        {Ending::Refused, true, "Error", "The picture is too large."},
        {Ending::TransportFailure, true, "Error", "Connection timed out"},
        {Ending::HttpError, true, "Error", "HTTP error 500"},
        {Ending::NotJson, false, "", ""},
    };
    run.show(kPanel);
    run.h.platform().pickedImage = WalletRun::pngHeader(300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run.tap(kIdentity + "Upload");
        auto& upload = run.lastWithTag("UPLOAD_FILE");
        // Counted after the tap and before the answer, so any rise is caused by the answer alone.
        const std::size_t refreshes = run.countWithTag("USER_INFO");
        switch (c.ending) {
            case Ending::Accepted:
                run.answer(upload, WalletRun::envelope("OK", json::array(), c.text));
                break;
            case Ending::Refused:
                run.answer(upload, WalletRun::envelope("FAILED", json::array(), c.text));
                break;
            case Ending::TransportFailure:
                run.fail(upload, c.text);
                break;
            case Ending::HttpError:
                // The body says OK on purpose: the status of 500 must win, and the upload must be
                // told as an error.
                run.answer(upload, WalletRun::envelope("OK"), 500);
                break;
            case Ending::NotJson:
                run.answerText(upload, "upload done");
                break;
        }
        EXPECT_EQ(run.h.popup().shown, c.popup);
        if (c.popup) {
            EXPECT_EQ(run.h.popup().title, c.title);
            EXPECT_EQ(run.h.popup().description, c.text);
            run.dismissPopup();
        }
        // Only an accepted upload asks for the record that carries its new state.
        EXPECT_EQ(run.countWithTag("USER_INFO"), refreshes + (c.ending == Ending::Accepted ? 1 : 0));
        // Checked after every ending, the silent one included: a button left disabled would stop
        // the next round and keep the player from trying again.
        EXPECT_TRUE(run.h.node(WalletRun::at(kIdentity + "Upload")).button()->interactable);
    }
}

TEST_F(KycDocumentsTest, TheNewStateShowsOnceTheRecordIsRefreshed) {
    run.show(kPanel);
    run.h.platform().pickedImage = WalletRun::pngHeader(300, 300);
    run.tap(kIdentity + "Upload");
    run.answer(run.lastWithTag("UPLOAD_FILE"), WalletRun::envelope("OK", json::array(), "Uploaded."));
    // The accepted upload alone does not change the state shown; it only sends the request for a
    // fresh record.
    EXPECT_FALSE(run.shown(kIdentity + "Waiting")) << "not before the server says so";
    json record = WalletRun::record();
    // The server sends the state as a string, and "2" has to arrive as state 2: waiting, with the
    // upload still on offer.
    record["icard_verify"] = "2";
    run.answer(run.lastWithTag("USER_INFO"), WalletRun::envelope("OK", json::array({record})));
    EXPECT_TRUE(run.shown(kIdentity + "Waiting"));
    EXPECT_TRUE(run.shown(kIdentity + "Upload"));
}

}  // namespace kyc_documents_test
