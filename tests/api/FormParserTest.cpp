/*
 * Feeds form bodies to FormParser and checks the decoded fields or the FormError it throws. Both
 * encodings, URL-encoded and multipart, end in the same kind of form object: text fields in the
 * order they were sent, read through fields or get, and uploaded files kept apart under file. A
 * body with one bad part is refused as a whole, so the caller gets no half-read form.
 */
#include <gtest/gtest.h>

#include "server/api/FormParser.h"

namespace {

using api::FormError;
using api::FormParser;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FormParserTest, UrlEncodedFormsDecodeInOrder) {
    // The text is split at & and = before the escapes are decoded, so x=%26%3D%2B gives the value
    // "&=+". Only the first = separates, which makes "a=b" the value of k. A plus sign means a
    // space, and the empty piece between two & signs adds no field.
    const std::vector<std::pair<std::string, Pairs>> cases = {
        {"", {}},
        {"TAG=LOGIN&email=a%40b.in&password=p+w%20x", {{"TAG", "LOGIN"}, {"email", "a@b.in"}, {"password", "p w x"}}},
        {"b=2&a=1&b=3", {{"b", "2"}, {"a", "1"}, {"b", "3"}}},
        {"empty=&novalue&&x=%26%3D%2B", {{"empty", ""}, {"novalue", ""}, {"x", "&=+"}}},
        {"name=%E0%A4%85%C3%A9", {{"name", "\xe0\xa4\x85\xc3\xa9"}}},
        {"k=a=b", {{"k", "a=b"}}},
    };
    for (const auto& [body, expected] : cases) {
        const auto form = FormParser::parse("application/x-www-form-urlencoded; charset=UTF-8", body);
        EXPECT_EQ(form.fields(), expected) << body;
    }
    const auto form = FormParser::parseUrlEncoded("b=2&a=1&b=3");
    // The name occurs twice and get returns the first value; the second one is visible only in
    // fields.
    EXPECT_EQ(form.get("b"), "2");
    EXPECT_FALSE(form.get("c"));
}

TEST(FormParserTest, MalformedOrUnsafeTextIsRefused) {
    // Covers cut or non-hex escapes, a zero byte, an empty name and a name of 65 characters. The
    // rest decode to invalid UTF-8: %C0%AF is an overlong slash, %ED%A0%80 a surrogate, and
    // %F4%90%80%80 lies just above U+10FFFF.
    for (const std::string& body : std::vector<std::string>{"a=%", "a=%4", "a=%zz", "a=%4g", "%=1", "a=%FF", "a=%C0%AF",
                                                            "a=%ED%A0%80", "a=%F4%90%80%80", "a=%E2%82", "a=%00",
                                                            "=value", "a=\xff", std::string(65, 'n') + "=1"})
        EXPECT_THROW(FormParser::parseUrlEncoded(body), FormError) << body;
    std::string many;
    // The loop includes the limit itself and so writes one field more than kMaxFields.
    for (int i = 0; i <= static_cast<int>(FormParser::kMaxFields); ++i) many += "f=" + std::to_string(i) + "&";
    EXPECT_THROW(FormParser::parseUrlEncoded(many), FormError);
    EXPECT_THROW(FormParser::parse("text/plain", "TAG=LOGIN"), FormError);
    EXPECT_THROW(FormParser::parse("multipart/form-data", "x"), FormError);
}

TEST(FormParserTest, Utf8Validation) {
    // The last text is U+10FFFF, the highest code point there is; F4 90 80 80 in the next list is
    // the one right after it.
    for (const std::string good : {"", "plain", "\xc3\xa9", "\xe2\x82\xb9", "\xf0\x9f\x83\x8f", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(FormParser::isValidUtf8(good)) << good;
    for (const std::string bad : {"\x80", "\xc3", "\xc1\xbf", "\xe0\x80\xaf", "\xed\xbf\xbf", "\xf8\x88\x80\x80\x80",
                                  "\xf4\x90\x80\x80", "\xe2\x28\xa1"})
        EXPECT_FALSE(FormParser::isValidUtf8(bad)) << bad;
}

TEST(FormParserTest, MultipartFormsKeepTextFieldsAndFilesApart) {
    using namespace std::string_literals;
    // The s suffix applies to the whole joined literal and makes it a std::string of full length.
    // As a plain C string it would end at the zero byte inside the image.
    const std::string body =
        "preamble\r\n--XyZ\r\n"
        "Content-Disposition: form-data; name=\"type\"\r\n\r\nPAN\r\n"
        "--XyZ\r\n"
        "content-disposition: form-data; name=\"TAG\"\r\n\r\nUPLOAD_FILE\r\n"
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"image\"; filename=\"File.png\"\r\n"
        "Content-Type: image/png\r\n\r\n\x89PNG\r\n\x1a\n\xff\x00\r\n"s
        "--XyZ--\r\n"s;
    const auto form = FormParser::parse("multipart/form-data; boundary=\"XyZ\"", body);
    EXPECT_EQ(form.fields(), (Pairs{{"type", "PAN"}, {"TAG", "UPLOAD_FILE"}}));
    const auto* image = form.file("image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fileName, "File.png");
    EXPECT_EQ(image->contentType, "image/png");
    // The length is given because the content ends in a zero byte. Line breaks inside the file
    // stay, and only the one before the delimiter is taken off.
    EXPECT_EQ(image->content, std::string("\x89PNG\r\n\x1a\n\xff\x00", 10));
    EXPECT_FALSE(form.get("image"));

    // In turn: no closing delimiter, a part without a name, a text field that is not UTF-8, no
    // delimiter, and a delimiter with text stuck to it. The byte \xff is refused here but was
    // accepted in the image above, since only text fields must be UTF-8.
    for (const std::string broken : {"--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end",
                                     "--XyZ\r\nContent-Disposition: form-data\r\n\r\nnameless\r\n--XyZ--",
                                     "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n\xff\r\n--XyZ--",
                                     "no delimiter at all", "--XyZjunk"})
        EXPECT_THROW(FormParser::parse("multipart/form-data; boundary=XyZ", broken), FormError) << broken;
}

}  // namespace
