/*
 * Follows KYC from the player's side against a running server: registering PAN, Aadhaar and bank
 * details, uploading documents, and fetching them back through the addresses in the user record.
 * State is read through the record, by SQL, and from the files on disk, so a test can tell what is
 * shown from what is stored. In these tests 0 means nothing accepted, 1 verified and 2 waiting for
 * review. The refusal test gathers its requests as deferred calls, takes a snapshot, sends them
 * all and compares the snapshot again.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <functional>

#include "tests/api/KycFixture.h"

namespace {

using json = nlohmann::json;

class KycTest : public KycFixture {
protected:
    // The verification service's answer to a form, as the app posts it there.
    json verify(const std::string& page, const Fields& fields) {
        // Values are percent-encoded and field names are sent as they stand, so names must be
        // plain. The PAN form becomes pan_number=ABCDE1234F&email=asha%40example.in.
        std::string body;
        for (const auto& [name, value] : fields) {
            // curl allocates the escaped text, so it has to be released with curl_free once it is
            // copied into the body. An empty value works too: for length 0 curl measures the
            // string itself and returns an empty one.
            char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
            body += (body.empty() ? "" : "&") + name + "=" + escaped;
            curl_free(escaped);
        }
        return envelope(RawHttp::post(base() + "/verify/" + page, "application/x-www-form-urlencoded", body));
    }
};

// The app's road: the verification service accepts a detail, the app registers what it answered, and the
// next user refresh shows the detail verified.
TEST_F(KycTest, VerifiedDetailsRegisterAndShowInTheUserRecord) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");

    const auto pan = verify("pan_verification.php", {{"pan_number", "ABCDE1234F"}, {"email", "asha@example.in"}});
    ASSERT_EQ(pan["status"], "OK") << pan.dump();
    // Number and name are taken from the service's answer and not from the player's input, as in
    // the app, so the sandbox name becomes the KYC name.
    const auto panAnswer = postJson({{"TAG", "PAN_CARD"},
                                     {"user_id", asha.id},
                                     {"pan_number", pan["data"]["number"]},
                                     {"email", "asha@example.in"},
                                     {"kyc_name", pan["data"]["name"]}},
                                    asha.token);
    EXPECT_EQ(panAnswer["status"], "OK") << panAnswer.dump();

    const auto aadhaar = verify("aadhar_verification.php", {{"aadhar_number", "123456789012"}, {"email", ""}});
    ASSERT_EQ(aadhaar["status"], "OK") << aadhaar.dump();
    EXPECT_EQ(postJson({{"TAG", "AADHAR_CARD"}, {"user_id", asha.id}, {"aadhar_number", "123456789012"}, {"email", ""}},
                       asha.token)["status"],
              "OK");

    const auto bank = verify(
        "bank_verification.php",
        {{"account_name", "Asha Rao"}, {"account_number", "001234567890"}, {"ifsc", "SBIN0001234"}, {"email", ""}});
    ASSERT_EQ(bank["status"], "OK") << bank.dump();
    EXPECT_EQ(bank["data"]["beneName"], "Asha Rao");
    // "name" is the account holder and ends up in account_name, while "bank_name" carries the
    // beneficiary name the service returned. The two differ here, so a mix-up would show in the
    // checks below.
    EXPECT_EQ(postJson({{"TAG", "ADD_BANK"},
                        {"user_id", asha.id},
                        {"name", pan["data"]["name"]},
                        {"number", "001234567890"},
                        {"bank_name", bank["data"]["beneName"]},
                        {"ifsc", "sbin0001234"}},
                       asha.token)["status"],
              "OK");

    const auto shown = record(asha);
    EXPECT_EQ(shown["icard_verify"], "1");
    EXPECT_EQ(shown["pan_number"], "ABCDE1234F");
    EXPECT_EQ(shown["kyc_name"], pan["data"]["name"]);
    EXPECT_EQ(shown["aadhar_verification"], "1");
    // Eight X's and "9012" come from 123456789012.
    EXPECT_EQ(shown["aadhar_number"], "XXXXXXXX9012") << "only the last four digits are kept";
    // ADD_BANK, the registration that follows verification, leads straight to state 1; SAVE_BANK
    // in the next test leads to 2.
    EXPECT_EQ(shown["bank_verify"], "1");
    EXPECT_EQ(shown["account_name"], pan["data"]["name"]);
    // The two leading zeros must survive, so an account number has to be handled as text; as an
    // integer it would shrink to 1234567890.
    EXPECT_EQ(shown["account_number"], "001234567890");
    // The code was sent in small letters and is stored in capitals.
    EXPECT_EQ(shown["ifsc"], "SBIN0001234");
    EXPECT_EQ(queryText("SELECT bank_name FROM users WHERE id = " + asha.id), "Asha Rao");
    // Looks in the table itself, since a record that was masked just for display would still pass
    // the check on the shown number.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM users WHERE aadhar_number LIKE '%123456789012%'"), "0");

    // Registering the same details again is no change and no refusal (a retried request).
    EXPECT_EQ(postJson({{"TAG", "PAN_CARD"},
                        {"user_id", asha.id},
                        {"pan_number", "ABCDE1234F"},
                        {"email", ""},
                        {"kyc_name", "Asha Rao"}},
                       asha.token)["status"],
              "OK");
}

TEST_F(KycTest, SavedBankDetailsWaitForReviewUntilTheBankIsVerified) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // SAVE_BANK carries no bank_name and follows no verification, so the details can only wait for
    // review. The spaces around the name and the small letters in the IFSC are there to be
    // cleaned, as the checks below expect.
    auto answer = postJson({{"TAG", "SAVE_BANK"},
                            {"user_id", asha.id},
                            {"name", " Asha Rao "},
                            {"number", "123456789"},
                            {"ifsc", "hdfc0000001"}},
                           asha.token);
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["message"], "Your bank details are saved.");
    auto shown = record(asha);
    EXPECT_EQ(shown["bank_verify"], "2");
    EXPECT_EQ(shown["account_name"], "Asha Rao");
    EXPECT_EQ(shown["account_number"], "123456789");
    EXPECT_EQ(shown["ifsc"], "HDFC0000001");

    // While waiting they may be corrected.
    answer = postJson({{"TAG", "SAVE_BANK"},
                       {"user_id", asha.id},
                       {"name", "Asha Rao"},
                       {"number", "123456789012345678"},
                       {"ifsc", "HDFC0000001"}},
                      asha.token);
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    shown = record(asha);
    EXPECT_EQ(shown["account_number"], "123456789012345678");
    EXPECT_EQ(shown["bank_verify"], "2");
}

TEST_F(KycTest, UploadedDocumentsWaitForReviewAndOnlyTheirOwnerSeesThem) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // The two documents differ in size, kind and filler, so serving one in place of the other
    // cannot go unnoticed.
    const auto identity = png(4000);
    auto response = upload(asha, "ID", identity);
    // Checks that the exchange finished first, because without an answer the status and body below
    // would say nothing about the upload.
    ASSERT_TRUE(response.completed) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(envelope(response)["status"], "OK") << response.body;
    EXPECT_EQ(envelope(response)["message"], "Your document is uploaded and waiting for review.");
    const auto bankDocument = jpeg(9000);
    EXPECT_EQ(envelope(upload(asha, "PAN", bankDocument, "cheque.jpg", "image/jpeg"))["status"], "OK");

    const auto shown = record(asha);
    EXPECT_EQ(shown["icard_verify"], "2");
    EXPECT_EQ(shown["bank_verify"], "2");
    // The content is held by reference; the strings it points to are locals of the test and
    // outlive the loop.
    struct Expected {
        const char* key;
        const std::string& content;
        const char* type;
    };
    // The upload types and the record's keys differ: "ID" appears under Identitycard, and "PAN"
    // appears under Bank.
    for (const auto& e :
         {Expected{"Identitycard", identity, "image/png"}, Expected{"Bank", bankDocument, "image/jpeg"}}) {
        const auto address = shown.value(e.key, std::string());
        // The record holds an address relative to the server's base, so documentBase() must go in
        // front before it can be fetched.
        EXPECT_EQ(address.rfind("uploads/document.php?file=", 0), 0u) << address;
        const auto page = RawHttp::get(documentBase() + address);
        EXPECT_EQ(page.status, 200) << e.key << ": " << page.body.substr(0, 200);
        // Compared as a plain condition so that a mismatch does not print thousands of binary
        // bytes, as EXPECT_EQ would.
        EXPECT_TRUE(page.body == e.content) << e.key;
        EXPECT_EQ(page.header("content-type"), e.type);
        EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    }

    // The files are the server's own: random names in a folder only it may read.
    const auto files = storedFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& name : files) {
        // 32 hexadecimal digits leave no room for an extension, the player's id or the name the
        // file was uploaded with.
        EXPECT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        EXPECT_EQ(permissions(kycFolder() + "/" + name), 0600u) << name;
    }
    // The folder needs the execute bit as well, since without it the owner could not open the
    // files inside.
    EXPECT_EQ(permissions(kycFolder()), 0700u);

    // A new identity document takes the waiting one's place; the old one's file and address go.
    const auto oldAddress = documentAddress(shown, "Identitycard");
    EXPECT_EQ(envelope(upload(asha, "ID", pdf(), "aadhaar.pdf", "application/pdf"))["status"], "OK");
    // The count stays at two: the new PDF and the bank document. A third file would mean that the
    // replaced one was left on disk.
    EXPECT_EQ(storedFiles().size(), 2u);
    EXPECT_EQ(RawHttp::get(oldAddress).status, 404);
    // The replaced document keeps its row, in state 3, while its file is gone; the new one waits
    // in state 2.
    EXPECT_EQ(queryText("SELECT GROUP_CONCAT(state, ',') FROM kyc_documents WHERE type = 'identity' ORDER BY id"),
              "3,2");
    const auto newer = RawHttp::get(documentAddress(record(asha), "Identitycard"));
    EXPECT_EQ(newer.status, 200);
    EXPECT_EQ(newer.body, pdf());
    EXPECT_EQ(newer.header("content-type"), "application/pdf");
    // A PDF is sent as an attachment, which tells the browser to download it instead of opening it
    // within the site.
    EXPECT_EQ(newer.header("content-disposition").rfind("attachment", 0), 0u);
}

// Cuts real addresses into file name and token and recombines them, so that a refused request
// differs from a working one in a single part.
TEST_F(KycTest, ADocumentAddressOpensOnlyItsOwnersDocumentWithItsOwnToken) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto vikram = signUp("Vikram", "vikram@example.in", "9876500000");
    ASSERT_EQ(envelope(upload(asha, "ID", png()))["status"], "OK");
    ASSERT_EQ(envelope(upload(vikram, "ID", png(300)))["status"], "OK");
    const auto ashaRecord = record(asha);
    const auto ashaAddress = ashaRecord["Identitycard"].get<std::string>();
    const auto vikramAddress = record(vikram)["Identitycard"].get<std::string>();
    // Returns what lies between "file=" (5 characters) and the next "&":
    // "uploads/document.php?file=ab12&token=cd34" gives "ab12".
    const auto fileOf = [](const std::string& address) {
        const auto start = address.find("file=") + 5;
        return address.substr(start, address.find('&') - start);
    };
    // Takes everything after "token=" (6 characters), so it relies on the token being the last
    // parameter.
    const auto tokenOf = [](const std::string& address) { return address.substr(address.find("token=") + 6); };
    auto tampered = tokenOf(ashaAddress);
    // The choice guarantees a change whatever the last character is: a '0' becomes '1' and
    // anything else becomes '0'.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    auto upper = fileOf(ashaAddress);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    const auto page = documentBase() + "uploads/document.php?file=";
    struct Case {
        const char* what;
        std::string address;
        long status;
    };
    // The expected codes follow a pattern: a name that exists but comes with the wrong token, or
    // none, gives 403, and a name that matches no stored document gives 404. Her session token and
    // her access_token are both genuine, yet neither opens the file, so the address needs the
    // document's own token. Names are compared with their case, so the capitals count as unknown.
    for (const auto& c : std::vector<Case>{
             {"her own address", documentBase() + ashaAddress, 200},
             {"his file with her token", page + fileOf(vikramAddress) + "&token=" + tokenOf(ashaAddress), 403},
             {"her file with the account pages' token",
              page + fileOf(ashaAddress) + "&token=" + ashaRecord["access_token"].get<std::string>(), 403},
             {"her file with her session token", page + fileOf(ashaAddress) + "&token=" + asha.token, 403},
             {"her file without a token", page + fileOf(ashaAddress), 403},
             {"her file with a tampered token", page + fileOf(ashaAddress) + "&token=" + tampered, 403},
             {"her file's name in capitals", page + upper + "&token=" + tokenOf(ashaAddress), 404},
             {"a path instead of a name", page + "..%2Fapi.sqlite&token=" + tokenOf(ashaAddress), 404},
             {"the database next to the folder", base() + "/uploads/../api.sqlite", 404},
             {"no file at all", page, 404}}) {
        const auto response = RawHttp::get(c.address);
        EXPECT_EQ(response.status, c.status) << c.what;
        // The successful answer is the picture itself, so just the refusals are read as JSON.
        if (c.status != 200) {
            EXPECT_EQ(envelope(response).value("status", ""), "FAILED")
                << c.what << ": " << response.body.substr(0, 80);
        }
    }
    // Uses the address that worked above, so the method is the one thing left to refuse.
    const auto posted = RawHttp::post(documentBase() + ashaAddress, "application/x-www-form-urlencoded", "");
    EXPECT_EQ(posted.status, 405);
}

// Every refusal leaves the details, the documents and the stored files as they were.
TEST_F(KycTest, BadDetailsAndUploadsAreRefusedAndChangeNothing) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // Vikram's identity and bank are verified; he also has a document waiting.
    const auto vikram = signUp("Vikram", "vikram@example.in", "9876500000");
    // These registrations put the second player in the verified state that the "once one is
    // verified" cases depend on. They must succeed, or those cases could be refused for another
    // reason.
    ASSERT_EQ(
        postJson({{"TAG", "PAN_CARD"}, {"user_id", vikram.id}, {"pan_number", "VIKRA1234M"}, {"kyc_name", "Vikram"}},
                 vikram.token)["status"],
        "OK");
    ASSERT_EQ(postJson({{"TAG", "AADHAR_CARD"}, {"user_id", vikram.id}, {"aadhar_number", "999988887777"}},
                       vikram.token)["status"],
              "OK");
    // Kept in a variable because a later case resends these details with one number changed.
    const Fields vikramBank = {{"TAG", "ADD_BANK"},      {"user_id", vikram.id},  {"name", "Vikram"},
                               {"number", "5566778899"}, {"bank_name", "Vikram"}, {"ifsc", "ICIC0000999"}};
    ASSERT_EQ(postJson(vikramBank, vikram.token)["status"], "OK");

    // The fields are taken by value, so the base form stays as it was for the next case. A field
    // that is present is replaced where it stands, which keeps the order; a missing one is added
    // at the end.
    const auto with = [](Fields fields, const std::string& name, const std::string& value) {
        bool found = false;
        for (auto& field : fields)
            if (field.first == name) field.second = value, found = true;
        if (!found) fields.emplace_back(name, value);
        return fields;
    };
    // Also works on a copy, and removing a name that is not there changes nothing.
    const auto without = [](Fields fields, const std::string& name) {
        std::erase_if(fields, [&](const auto& field) { return field.first == name; });
        return fields;
    };
    // The base forms hold acceptable details for the first player. Each case then spoils one
    // thing, so a refusal can be traced to it. TAG has to stay the first field, because the loop
    // over the forms below reads it from there.
    const Fields pan = {{"TAG", "PAN_CARD"},
                        {"user_id", asha.id},
                        {"pan_number", "ABCDE1234F"},
                        {"email", ""},
                        {"kyc_name", "Asha Rao"}};
    const Fields aadhaar = {
        {"TAG", "AADHAR_CARD"}, {"user_id", asha.id}, {"aadhar_number", "123456789012"}, {"email", ""}};
    const Fields addBank = {{"TAG", "ADD_BANK"},        {"user_id", asha.id},  {"name", "Asha Rao"},
                            {"number", "123456789012"}, {"bank_name", "Asha"}, {"ifsc", "SBIN0001234"}};
    // Turns the ADD_BANK form into the SAVE_BANK one by changing the tag and dropping the bank's
    // name. Because the tag is replaced in place, it is still the first field.
    const Fields saveBank = without(without(with(addBank, "TAG", "SAVE_BANK"), "bank_name"), "email");

    // Holds a request that has not been sent yet, so the list can be built before the snapshot is
    // taken. The default status is 200 because a refusal by an operation comes as a normal HTTP
    // answer with "FAILED" inside; 400 and 413 mark requests turned down as a whole.
    struct Case {
        std::string what;
        std::function<RawHttp::Response()> send;
        long status = 200;
    };
    std::vector<Case> cases;
    // Queues one form post. The fields and the account are captured by value, as the references to
    // the parameters would dangle by the time the request is sent.
    const auto form = [&](const std::string& what, Fields fields, const Account& as, long status = 200) {
        cases.push_back(
            {what,
             [this, fields, as] {
                 const auto response = post(fields, as.token);
                 // The answer is repacked as RawHttp::Response so that form and multipart cases
                 // can share one list; the member left empty is not read by the loop.
                 return RawHttp::Response{response.completed, response.status, response.body, {}, response.error};
             },
             status});
    };
    // "ABCDE12345" has the right length of ten but a digit where the last letter belongs, so
    // checking the length alone would let it through.
    for (const auto& [what, value] :
         std::vector<std::pair<std::string, std::string>>{{"in small letters", "abcde1234f"},
                                                          {"too short", "ABCD1234F"},
                                                          {"with a digit too many", "ABCDE12345"},
                                                          {"too long", "ABCDE1234FG"},
                                                          {"empty", ""},
                                                          {"with a space", "ABCDE 1234F"}})
        form("PAN " + what, with(pan, "pan_number", value), asha);
    // Six bad names go through three forms each, 18 cases in all, so that no operation is laxer
    // than the others. The 101 letters are one more than the limit of 100.
    for (const auto& [what, value] :
         std::vector<std::pair<std::string, std::string>>{{"a control character", "Asha\x07Rao"},
                                                          {"a line break", "Asha\nRao"},
                                                          {"a direction override",
                                                           "Asha \xe2\x80\xae"
                                                           "oaR"},
                                                          {"no letter", "12345"},
                                                          {"only spaces", "   "},
                                                          {"101 letters", std::string(101, 'a')}}) {
        form("PAN name with " + what, with(pan, "kyc_name", value), asha);
        form("bank holder name with " + what, with(addBank, "name", value), asha);
        form("saved holder name with " + what, with(saveBank, "name", value), asha);
    }
    form("PAN without a name", without(pan, "kyc_name"), asha);
    for (const auto& value : {"12345678901", "1234567890123", "12345678901a", "", "1234 5678 9012"})
        form(std::string("Aadhaar ") + value, with(aadhaar, "aadhar_number", value), asha);
    // 8 and 19 digits lie just outside the accepted 9 to 18. Both bank operations get the same
    // values, because SAVE_BANK must not become a way around ADD_BANK's checks.
    for (const auto& value : {"12345678", "1234567890123456789", "12345abc9", "", "-123456789"}) {
        form(std::string("bank account number ") + value, with(addBank, "number", value), asha);
        form(std::string("saved account number ") + value, with(saveBank, "number", value), asha);
    }
    // The codes break one position each: a 1 where the fifth character must be zero, three letters
    // instead of four, a symbol at the end, a digit at the start, and one character too many.
    for (const auto& value : {"SBIN1001234", "SBI0001234", "SBIN000123$", "1BIN0001234", "SBIN00012345", ""}) {
        form(std::string("IFSC ") + value, with(addBank, "ifsc", value), asha);
        form(std::string("saved IFSC ") + value, with(saveBank, "ifsc", value), asha);
    }
    form("bank without the bank's name", without(addBank, "bank_name"), asha);
    for (const auto* fields : {&pan, &aadhaar, &addBank, &saveBank}) {
        // Relies on TAG being the first field of each form.
        const auto tag = (*fields)[0].second;
        // The user id and the session belong to different players here, so accepting the form
        // would let one player write another's details.
        form(tag + " for someone else", with(*fields, "user_id", vikram.id), asha);
        form(tag + " without the user id", without(*fields, "user_id"), asha);
        form(tag + " without a session", *fields, Account{asha.id, ""});
    }
    // Well formed but not the number already verified, so the verified state is the reason to
    // refuse. Sending the same number again is accepted, as the first test shows.
    form("another PAN once one is verified", with(with(pan, "user_id", vikram.id), "pan_number", "VIKRA9999M"), vikram);
    form("another Aadhaar once one is verified", with(aadhaar, "user_id", vikram.id), vikram);
    form("other bank details once the bank is verified", with(vikramBank, "number", "1111222233"), vikram);
    // The account number is the verified one, but the holder and the IFSC still come from the
    // other form. Accepting it would replace details that have already been verified.
    form("saved bank details once the bank is verified",
         with(with(saveBank, "user_id", vikram.id), "number", "5566778899"), vikram);

    // The multipart counterpart of the form helper: parts and account are copied into the deferred
    // call for the same reason, and the session token is sent as a bearer header.
    const auto multipart = [&](const std::string& what, std::vector<RawHttp::Part> parts, const Account& as,
                               long status = 200) {
        cases.push_back({what,
                         [this, parts, as] {
                             return RawHttp::post(url_, RawHttp::multipartType(), RawHttp::multipart(parts),
                                                  {{"Authorization", "Bearer " + as.token}});
                         },
                         status});
    };
    // The user id is separate from the account that sends the request, so a case can name one
    // player and be signed in as another.
    const auto uploadParts = [&](const std::string& type, const std::string& content, const std::string& name,
                                 const std::string& contentType, const std::string& userId) {
        return std::vector<RawHttp::Part>{
            {"type", type}, {"TAG", "UPLOAD_FILE"}, {"user_id", userId}, {"image", content, name, contentType}};
    };
    // Fixes the type, the player and the session, so the cases below vary just the content, the
    // name and the claimed type.
    const auto file = [&](const std::string& what, const std::string& content, const std::string& name = "File.png",
                          const std::string& contentType = "image/png", long status = 200) {
        multipart(what, uploadParts("ID", content, name, contentType, asha.id), asha, status);
    };
    file("a PNG that is really text", "this is not a picture, only text");
    file("a PNG that is really a web page", "<html><script>alert(1)</script></html>");
    // The eight signature bytes are right, but no IHDR chunk follows, so reading the signature
    // alone would accept it.
    file("a PNG signature without its header", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    file("a PNG that says it is a JPEG", png(), "File.jpg", "image/jpeg");
    file("a JPEG that says it is a PNG", jpeg());
    // The content type is empty and claims nothing, so the .exe extension alone must cause the
    // refusal. The next case is the reverse: a fitting name with a wrong type.
    file("a PNG named as a program", png(), "File.exe", "");
    file("a PNG sent as text", png(), "File.png", "text/plain");
    file("a PDF that says it is a PNG", pdf());
    file("an empty file", "");
    // 5242881 bytes, one over the limit for a document. The request as a whole is still accepted,
    // so the refusal comes from the operation with status 200.
    file("a file just over 5 MB", png(5 * 1024 * 1024 + 1));
    // 6291456 bytes exceed what the server takes for a whole request, so this one ends with 413.
    file("a 6 MB upload", png(6 * 1024 * 1024), "File.png", "image/png", 413);
    multipart("an upload of an unknown type", uploadParts("SELFIE", png(), "File.png", "image/png", asha.id), asha);
    multipart("an upload without a type",
              {{"TAG", "UPLOAD_FILE"}, {"user_id", asha.id}, {"image", png(), "File.png", "image/png"}}, asha);
    multipart("an upload without the file", {{"type", "ID"}, {"TAG", "UPLOAD_FILE"}, {"user_id", asha.id}}, asha);
    // The image part has no file name or content type, so it arrives as an ordinary field and must
    // not pass for a file.
    multipart("an upload whose image is a text field",
              {{"type", "ID"}, {"TAG", "UPLOAD_FILE"}, {"user_id", asha.id}, {"image", "abc"}}, asha);
    multipart("an upload for someone else", uploadParts("ID", png(), "File.png", "image/png", vikram.id), asha);
    multipart("an upload without a session", uploadParts("ID", png(), "File.png", "image/png", asha.id),
              Account{asha.id, ""});
    // "PAN" is the type for a bank document, and this player's bank was verified by ADD_BANK
    // above.
    multipart("a bank document once the bank is verified",
              uploadParts("PAN", png(), "File.png", "image/png", vikram.id), vikram);
    // The form is otherwise acceptable, and its 2 MB are far below the size an upload may have.
    // The larger allowance must therefore hold for UPLOAD_FILE and not for other operations sent
    // as multipart.
    multipart("a large file with another operation",
              {{"TAG", "SAVE_BANK"},
               {"user_id", asha.id},
               {"name", "Asha"},
               {"number", "123456789"},
               {"ifsc", "SBIN0001234"},
               {"pad", png(2 * 1024 * 1024), "pad.png", "image/png"}},
              asha, 413);
    multipart("a large multipart body for a public operation",
              {{"TAG", "PRE_ROOMS"}, {"pad", std::string(3 * 1024 * 1024, 'x')}}, asha, 413);
    // The tag names the upload operation, but the body is not multipart, so the larger allowance
    // must not depend on the tag alone.
    cases.push_back({"a large form that is not multipart",
                     [this, asha] {
                         return RawHttp::post(url_, "application/x-www-form-urlencoded",
                                              "TAG=UPLOAD_FILE&type=ID&user_id=" + asha.id +
                                                  "&image=" + std::string(2 * 1024 * 1024, 'a'),
                                              {{"Authorization", "Bearer " + asha.token}});
                     },
                     413});
    cases.push_back(
        {"a multipart body cut short",
         [this, asha, uploadParts] {
             auto body = RawHttp::multipart(uploadParts("ID", png(), "File.png", "image/png", asha.id));
             // Dropping the last 30 bytes damages the closing boundary, so the body ends before
             // the form is complete. The answer must be 400, with no part of the file kept.
             body.resize(body.size() - 30);
             return RawHttp::post(url_, RawHttp::multipartType(), body, {{"Authorization", "Bearer " + asha.token}});
         },
         400});

    // Taken after the setup and before the first request is sent, so it contains the verified
    // player's details and nothing from the cases.
    const auto before = kycSnapshot();
    for (const auto& c : cases) {
        const auto response = c.send();
        // Stops the test when no answer came, since the checks that follow would have nothing to
        // judge.
        ASSERT_TRUE(response.completed) << c.what << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.what << ": " << response.body.substr(0, 200);
        const auto answer = envelope(response);
        // The JSON envelope is expected with 400 and 413 as well, so the app can read a reason
        // whichever layer refused.
        EXPECT_EQ(answer.value("status", ""), "FAILED") << c.what << ": " << response.body.substr(0, 200);
        EXPECT_FALSE(answer.value("message", "").empty()) << c.what;
    }
    // One comparison covers all the cases; if it fails, the cases have to be run singly to find
    // the one that wrote something.
    EXPECT_EQ(kycSnapshot(), before);
    const auto shown = record(asha);
    // The snapshot shows that nothing changed; these lines show that the first player's state was
    // still empty, as the base forms need.
    EXPECT_EQ(shown["icard_verify"], "0");
    EXPECT_EQ(shown["bank_verify"], "0");
    EXPECT_EQ(shown["Identitycard"], "0");
    // The same upload, well formed, still goes through.
    EXPECT_EQ(envelope(upload(asha, "ID", png()))["status"], "OK");
}

}  // namespace
