/*
 * Checks the rules for KYC numbers, names, file contents and folder settings by calling them
 * directly, with no server or database. Most tests walk a table of inputs and expected results,
 * pairing an accepted form with neighbours that break one rule. File checks come in two stages:
 * the bytes decide the kind, then the claimed content type and file name are compared with that
 * kind.
 */
#include <gtest/gtest.h>

#include "server/api/ApiSettings.h"
#include "server/api/KycFileType.h"
#include "server/api/KycFormats.h"

namespace {

using api::KycFileType;
using api::KycFormats;

TEST(KycFormatsTest, IdentityAndBankNumbersHaveTheirExactForms) {
    // The function pointer lets one table drive four different checks.
    struct Case {
        bool (*check)(std::string_view);
        const char* text;
        bool valid;
    };
    // The rows fix the forms: a PAN is five capitals, four digits and a capital; an Aadhaar number
    // is 12 digits; an IFSC is four capitals, a zero and six capitals or digits; an account number
    // has 9 to 18 digits. Two rows hold lookalikes, a full-width A (U+FF21) and an Arabic-Indic
    // one (U+0661), so a check that accepted Unicode letters or digits would fail. The full-width
    // A is split from "BCDE" because those letters are hex digits and would extend the escape.
    for (const auto& c : std::vector<Case>{{&KycFormats::isPan, "ABCDE1234F", true},
                                           {&KycFormats::isPan, "abcde1234f", false},
                                           {&KycFormats::isPan, "ABCDE1234", false},
                                           {&KycFormats::isPan, "ABCD11234F", false},
                                           {&KycFormats::isPan, "ABCDE1234F\n", false},
                                           {&KycFormats::isPan,
                                            "\xef\xbc\xa1"
                                            "BCDE1234F",
                                            false},
                                           {&KycFormats::isAadhaar, "123456789012", true},
                                           {&KycFormats::isAadhaar, "12345678901", false},
                                           {&KycFormats::isAadhaar, "1234567890123", false},
                                           {&KycFormats::isAadhaar, "12345678901\xd9\xa1", false},
                                           {&KycFormats::isIfsc, "SBIN0001234", true},
                                           {&KycFormats::isIfsc, "HDFC0ABC12Z", true},
                                           {&KycFormats::isIfsc, "SBIN1001234", false},
                                           {&KycFormats::isIfsc, "sbin0001234", false},
                                           {&KycFormats::isIfsc, "SB1N0001234", false},
                                           {&KycFormats::isIfsc, "SBIN000123", false},
                                           {&KycFormats::isAccountNumber, "123456789", true},
                                           {&KycFormats::isAccountNumber, "123456789012345678", true},
                                           {&KycFormats::isAccountNumber, "12345678", false},
                                           {&KycFormats::isAccountNumber, "1234567890123456789", false},
                                           {&KycFormats::isAccountNumber, "1234 56789", false},
                                           {&KycFormats::isAccountNumber, "", false}})
        EXPECT_EQ(c.check(c.text), c.valid) << c.text;
    // isIfsc refuses small letters, so a code typed that way has to be raised before it is
    // checked.
    EXPECT_EQ(KycFormats::upperAscii("sbin0001234"), "SBIN0001234");
    // Eight X's replace the first eight digits and the last four stay, which keeps the length at
    // 12.
    EXPECT_EQ(KycFormats::maskedAadhaar("123456789012"), "XXXXXXXX9012");
}

TEST(KycFormatsTest, NamesArePrintedTextWithALetterAndBounded) {
    // The limit counts characters, not bytes: 100 of these three-byte letters pass at 300 bytes,
    // and one more is refused.
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "\xe0\xa4\x85";  // Devanagari letter A: 100 characters, 300 bytes
    // The expected name is the cleaned one, so a row can tell apart text kept as it is, text
    // trimmed at the ends, and text refused (nullopt).
    struct Case {
        std::string text;
        std::optional<std::string> name;
    };
    // The zero-width joiner (U+200D) inside the Devanagari conjunct must survive, as it affects
    // how the word is written. Other invisible characters are refused: the controls tab, escape
    // and U+0085, the line separator U+2028, the direction controls U+202E and U+2066, and the
    // private-use U+E000. Digits alone are refused because a name needs a letter.
    for (const auto& c : std::vector<Case>{
             {"Asha Rao", "Asha Rao"},
             {"  Asha Rao  ", "Asha Rao"},
             {"D'Souza-Pereira & Sons", "D'Souza-Pereira & Sons"},
             {"\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe", "\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe"},
             {"\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7", "\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7"},
             {hundred, hundred},
             {hundred + "\xe0\xa4\x85", std::nullopt},
             {"", std::nullopt},
             {"    ", std::nullopt},
             {"1234", std::nullopt},
             {"Asha\tRao", std::nullopt},
             {"Asha\x1b[2JRao", std::nullopt},
             {"Asha\xc2\x85Rao", std::nullopt},
             {"Asha\xe2\x80\xa8Rao", std::nullopt},
             {"Asha \xe2\x80\xae"
              "oaR",
              std::nullopt},
             {"Asha \xe2\x81\xa6Rao", std::nullopt},
             {"Asha\xee\x80\x80", std::nullopt}})
        EXPECT_EQ(KycFormats::name(c.text), c.name) << c.text;
}

TEST(KycFormatsTest, AFileIsWhatItsBytesSayAndMustClaimNothingElse) {
    using Kind = KycFileType::Kind;
    // The length is given because the bytes contain zeros; built from the literal alone, the
    // string would end at the first one, after 8 bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01", 20);
    const std::string jpeg("\xff\xd8\xff\xe1\0\x10", 6);
    const std::string pdf = "%PDF-1.7\n";
    struct Content {
        std::string bytes;
        Kind kind;
    };
    // A signature alone is not enough for a PNG: its first chunk must be IHDR, so the bare 8 bytes
    // and the IDAT variant are both None. Three JPEG bytes are too few, and the PDF marker must
    // start at the first byte, so a leading space spoils it.
    for (const auto& c : std::vector<Content>{{png, Kind::Png},
                                              {jpeg, Kind::Jpeg},
                                              {pdf, Kind::Pdf},
                                              {png.substr(0, 8), Kind::None},
                                              {std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16), Kind::None},
                                              {"\xff\xd8\xff", Kind::None},
                                              {"GIF89a", Kind::None},
                                              {"<svg xmlns='http://www.w3.org/2000/svg'/>", Kind::None},
                                              {"%PDF", Kind::None},
                                              {" %PDF-1.7", Kind::None},
                                              {"", Kind::None}})
        EXPECT_EQ(KycFileType::ofContent(c.bytes), c.kind) << c.bytes;

    struct Claim {
        Kind kind;
        const char* contentType;
        const char* fileName;
        bool agrees;
    };
    // An empty content type, application/octet-stream, or a name without an extension claims
    // nothing and so cannot disagree. Case and parameters such as "; charset=x" are ignored, and
    // the last extension decides, so File.png.html is refused. Both claims must fit when given.
    // Kind::None fails even with nothing claimed, because the bytes were not recognised.
    for (const auto& c : std::vector<Claim>{{Kind::Png, "image/png", "File.png", true},
                                            {Kind::Png, "IMAGE/PNG; charset=x", "FILE.PNG", true},
                                            {Kind::Png, "", "", true},
                                            {Kind::Png, "application/octet-stream", "scan", true},
                                            {Kind::Jpeg, "image/jpeg", "photo.jpeg", true},
                                            {Kind::Jpeg, "image/jpg", "photo.JPG", true},
                                            {Kind::Pdf, "application/pdf", "aadhaar.pdf", true},
                                            {Kind::Png, "image/jpeg", "File.png", false},
                                            {Kind::Png, "image/png", "File.jpg", false},
                                            {Kind::Png, "text/plain", "File.png", false},
                                            {Kind::Png, "image/svg+xml", "", false},
                                            {Kind::Png, "", "File.exe", false},
                                            {Kind::Png, "", "File.png.html", false},
                                            {Kind::Pdf, "image/png", "File.png", false},
                                            {Kind::None, "", "", false}})
        EXPECT_EQ(KycFileType::claimsAgree(c.kind, c.contentType, c.fileName), c.agrees)
            << c.contentType << " " << c.fileName;
}

TEST(KycSettingsTest, DocumentsLiveNextToTheDatabaseUnlessTheOperatorNamesAFolder) {
    api::ApiSettings settings;
    settings.databasePath = "/var/lib/rummy/api.sqlite";
    // With no folder named, the path is the database path plus "-kyc", which makes a sibling of
    // the database file.
    EXPECT_EQ(settings.kycFolder(), "/var/lib/rummy/api.sqlite-kyc");
    settings.set("kyc_dir", "/srv/kyc");
    EXPECT_EQ(settings.kycFolder(), "/srv/kyc");
    // The comparison is strict because the limit covers the whole request: the form's other fields
    // and boundaries come on top of a document of 5242880 bytes.
    EXPECT_GT(settings.uploadLimit, 5u * 1024 * 1024) << "a 5 MB document and its form fit";
    settings.set("upload_limit", "8388608");
    EXPECT_EQ(settings.uploadLimit, 8388608u);
    // "1" is a number but too small a limit, while "lots" is no number; both are refused with the
    // same exception.
    EXPECT_THROW(settings.set("upload_limit", "1"), api::SettingsError);
    EXPECT_THROW(settings.set("upload_limit", "lots"), api::SettingsError);
}

}  // namespace
