#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ApiAddress.h"
#include "account/UrlText.h"
#include "account/WebAnswer.h"
#include "account/WebOperations.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"

namespace {

using Names = std::vector<std::string>;

Names namesOf(const WebForm& form) {
    Names names;
    for (const auto& field : form) names.push_back(field.first);
    return names;
}

// Returns the first field with that name. "<missing>" lets a test tell an absent field from one
// that is present but empty, as with the referral code.
std::string valueOf(const WebForm& form, const std::string& name) {
    for (const auto& [key, value] : form)
        if (key == name) return value;
    return "<missing>";
}

// One expected operation: the form as built, the value its TAG field must have, and the names that
// follow.
struct Row {
    WebForm form;
    std::string tag;
    Names fields;  // after "TAG"
};

TEST(WebOperationsTest, EveryOperationSendsItsFieldsInTheCatalogueOrderAfterItsTag) {
    using W = WebOperations;
    const std::vector<Row> rows = {
        {W::LOGIN("a", "b"), "LOGIN", {"email", "password"}},
        {W::FORM_VALIDATION("n", "e", "m"), "FORM_VALIDATION", {"name", "email", "mobile"}},
        {W::SIGNUP("n", "e", "p", "m", ""), "SIGNUP", {"name", "email", "password", "mobile", "refralCode"}},
        {W::USER_INFO("7", std::string("push")), "USER_INFO", {"id", "token"}},
        {W::USER_INFO("7"), "USER_INFO", {"id"}},
        {W::FORGET_PASSWORD("e", "m"), "FORGET_PASSWORD", {"email", "mobile"}},
        {W::CHANGE_PASSWORD("7", "p", "o"), "CHANGE_PASSWORD", {"user_id", "password", "old_password"}},
        {W::CHANGE_PASSWORD_WITH_RESET("p", "t"), "CHANGE_PASSWORD", {"password", "access_token"}},
        {W::CHANGE_NICK_NAME("7", "n"), "CHANGE_NICK_NAME", {"user_id", "nick_name"}},
        {W::OTP_FOR_USER("Mobile", "98", "7"), "OTP", {"type", "number", "user_id"}},
        {W::OTP_FOR_NUMBER("Mobile", "98"), "OTP", {"type", "number"}},
        {W::OTP_FOR_DIALOG("Email", "a@b.in"), "OTP", {"type", "email", "game"}},
        {W::VERIFY_OTP("1234", "9"), "VERIFY_OTP", {"otp", "record"}},
        {W::UPDATE_FCM("f", "u"), "UPDATE_FCM", {"fcm", "user_id"}},
        {W::UPDATE_USER_STATUS("7", "1"), "UPDATE_USER_STATUS", {"user", "status"}},
        {W::LOCATION_ALERT("72.8", "19.0"), "LOCATION_ALERT", {"lng", "lat"}},
        {W::PRE_ROOMS(), "PRE_ROOMS", {}},
        {W::TABLE_INFO("t"), "TABLE_INFO", {"table"}},
        {W::REPORT_GAME("7", "g-1", "m"), "REPORT_GAME", {"user_id", "game_id", "message"}},
        {W::REPORT_PLAYER("7", "g-1", "[\"3\"]", "m"), "REPORT_PLAYER", {"user_id", "game_id", "player_id", "message"}},
        {W::TRANSACTION_HISTORY("7"), "TRANSACTION_HISTORY", {"user_id"}},
        {W::REDEEM("7", "n", "1", "i", "10"),
         "REDEEM",
         {"transfer_type", "user_id", "name", "number", "ifsc", "amount"}},
        {W::SAVE_BANK("7", "n", "1", "i"), "SAVE_BANK", {"user_id", "name", "number", "ifsc"}},
        {W::PAN_CARD("7", "p", "e", "k"), "PAN_CARD", {"user_id", "pan_number", "email", "kyc_name"}},
        {W::AADHAR_CARD("7", "a", "e"), "AADHAR_CARD", {"user_id", "aadhar_number", "email"}},
        {W::ADD_BANK("7", "n", "1", "b", "i"), "ADD_BANK", {"user_id", "name", "number", "bank_name", "ifsc"}},
        {W::COUPON_CODE("c", "7"), "COUPON_CODE", {"code", "user"}},
        {W::REFER_FRIEND_LIST("7"), "REFER_FRIEND_LIST", {"user"}},
        {W::UPDATE_PARENT_CODE("7", "P"), "UPDATE_PARENT_CODE", {"user_id", "parent_id"}},
        {W::GET_COIN("asha"), "GET_COIN", {"username"}},
    };
    for (const Row& row : rows) {
        Names expected{"TAG"};
        expected.insert(expected.end(), row.fields.begin(), row.fields.end());
        EXPECT_EQ(namesOf(row.form), expected) << row.tag;
        EXPECT_EQ(valueOf(row.form, "TAG"), row.tag);
    }
}

TEST(WebOperationsTest, FixedValuesAndTheFormsThatDifferFromTheRule) {
    // The caller passes no transfer type or game name; the builders supply both values themselves.
    EXPECT_EQ(valueOf(WebOperations::REDEEM("7", "n", "1", "i", "10"), "transfer_type"), "1");
    EXPECT_EQ(valueOf(WebOperations::OTP_FOR_DIALOG("Email", "a@b.in"), "game"), "Zentoria Rummy");
    // The upload names its type before the operation.
    EXPECT_EQ(namesOf(WebOperations::UPLOAD_FILE("PAN", "7")), (Names{"type", "TAG", "user_id"}));
    // The verification service takes no TAG, and the PAN goes upper-cased.
    const auto pan = WebOperations::PAN_VERIFICATION("abcde1234f", "a@b.in");
    EXPECT_EQ(namesOf(pan), (Names{"pan_number", "email"}));
    EXPECT_EQ(valueOf(pan, "pan_number"), "ABCDE1234F");
    EXPECT_EQ(namesOf(WebOperations::AADHAR_VERIFICATION("1", "e")), (Names{"aadhar_number", "email"}));
    EXPECT_EQ(namesOf(WebOperations::BANK_VERIFICATION("n", "1", "i", "e")),
              (Names{"account_name", "account_number", "ifsc", "email"}));
    // An empty referral code still goes as a field.
    EXPECT_EQ(valueOf(WebOperations::SIGNUP("n", "e", "p", "m", ""), "refralCode"), "");
}

TEST(UrlTextTest, DecodesEscapesAndPlusesAndKeepsBrokenEscapes) {
    EXPECT_EQ(UrlText::decode("a%20b+c"), "a b c");
    // The three escapes are the UTF-8 bytes E2 82 B9 of U+20B9. Decoding stops using hex digits
    // after B9, so the following 100 stays plain text.
    EXPECT_EQ(UrlText::decode("%E2%82%B9100"), "\u20b9100");
    EXPECT_EQ(UrlText::decode("100%"), "100%");
    // zz is not hexadecimal and %4 is one digit short, so both pass through unchanged rather than
    // being dropped or rejected.
    EXPECT_EQ(UrlText::decode("%zz%4"), "%zz%4");
    EXPECT_EQ(UrlText::decode("{\"status\":\"OK\"}"), "{\"status\":\"OK\"}");
    // Encoding writes a space as %20, never as a plus, although decode accepts either. The
    // non-ASCII sign is escaped byte by byte, giving three escapes.
    EXPECT_EQ(UrlText::encode("a b&c=d/\u20b9"), "a%20b%26c%3Dd%2F%E2%82%B9");
    // These are the characters a URL may carry unescaped, so encoding has to leave them alone.
    EXPECT_EQ(UrlText::encode("Az09-._~"), "Az09-._~");
}

TEST(WebPagesTest, QueryValuesAreEncodedAndPagesHangOffTheirBases) {
    WebSettings settings;
    settings.PaymentURL = "https://pay.rummy.test/app_payment.php";
    settings.AccountPageURL = "https://acc.rummy.test/ViewController.php";
    settings.HelpSiteURL = "https://help.rummy.test/";
    // The plus in the address must become %2B, because a bare plus would be read back as a space.
    // The ampersand in the name must become %26, or it would end the value and start another
    // parameter.
    EXPECT_EQ(WebPages::addCash(settings, "100", "42", "a+b@x.in", "Asha & Co"),
              "https://pay.rummy.test/app_payment.php?coin=100&username=42&email=a%2Bb%40x.in&name=Asha%20%26%20Co");
    EXPECT_EQ(WebPages::account(settings, "t/k=", "BONUS"),
              "https://acc.rummy.test/ViewController.php?token=t%2Fk%3D&TAG=BONUS");
    // referable=true and coin=200 come from the page builder, while only the user and the email
    // are passed in.
    EXPECT_EQ(WebPages::referralRegistration(settings, "42", "a@x.in"),
              "https://pay.rummy.test/app_payment.php?referable=true&coin=200&username=42&email=a%40x.in");
    EXPECT_EQ(WebPages::termsOfUse(settings), "https://help.rummy.test/terms-of-use.php");
}

// --api means the same to the window and the headless player: the server's address or its full endpoint.
TEST(WebSettingsTest, OneServerAddressPointsTheApiAndThePagesAtThatServer) {
    struct Case {
        const char* given;
        const char* endpoint;
        const char* base;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:5000", "http://127.0.0.1:5000/api/index.php", "http://127.0.0.1:5000/"},
          Case{"http://h:1/", "http://h:1/api/index.php", "http://h:1/"},
          Case{"https://api.example.com/api/index.php", "https://api.example.com/api/index.php",
               "https://api.example.com/"},
          Case{"http://h:1/rummy/", "http://h:1/rummy/api/index.php", "http://h:1/rummy/"}}) {
        SCOPED_TRACE(c.given);
        WebSettings settings;
        settings.pointAt(c.given);
        EXPECT_EQ(settings.ApiURL, c.endpoint);
        // serverBase goes the other way, from endpoint back to base, and the result keeps its
        // trailing slash so that relative names can be appended directly.
        EXPECT_EQ(ApiAddress::serverBase(settings.ApiURL), c.base);
        EXPECT_EQ(settings.SiteURL, std::string(c.base) + "site/");
        EXPECT_EQ(settings.PaymentURL, std::string(c.base) + "app_payment.php");
        EXPECT_EQ(settings.DocumentDomain, std::string(c.base) + "uploads/");
    }
    // One input lacks a scheme, one has a scheme other than http or https, and one is empty.
    for (const char* bad : {"127.0.0.1:5000", "file:///etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        WebSettings settings;
        // The exception is caught by hand so that its text can be checked too. Reaching the line
        // after pointAt means the bad address was taken.
        try {
            settings.pointAt(bad);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("http://HOST:PORT"), std::string::npos) << "says the form to use";
        }
        // A default-constructed object gives the starting value, so this shows that a refused
        // address did not overwrite it.
        EXPECT_EQ(settings.ApiURL, WebSettings{}.ApiURL) << "nothing changes";
    }
}

TEST(WebAnswerTest, OnlyAnExactOkIsSuccessAndMissingPartsReadEmpty) {
    // An empty object is still a valid answer: it parses, but counts as not OK, and its absent
    // message and data read as an empty string and an empty object.
    const auto empty = WebAnswer::parse("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isOk());
    EXPECT_EQ(empty->message(), "");
    EXPECT_TRUE(empty->record().is_object() && empty->record().empty());

    // Wrong case, a leading space and a numeric status all parse, yet none of them equals the
    // string OK.
    for (const char* body : {R"({"status":"ok"})", R"({"status":" OK"})", R"({"status":1})", R"({"status":"FAILED"})"})
        EXPECT_FALSE(WebAnswer::parse(body)->isOk()) << body;
    const auto ok = WebAnswer::parse(R"({"status":"OK","message":"hi","data":[{"id":"3"}]})");
    EXPECT_TRUE(ok->isOk());
    EXPECT_EQ(ok->message(), "hi");
    // data is an array holding one object, and record() gives that object directly, so its fields
    // are read without an index.
    EXPECT_EQ(ok->record()["id"], "3");

    // Valid JSON is not enough: an array, a string and null are refused like broken text, because
    // the answer has to be an object at the top level.
    for (const char* body : {"", "not json", "[1,2]", "\"OK\"", "null", "{\"status\":"})
        EXPECT_FALSE(WebAnswer::parse(body)) << body;
}

}  // namespace
