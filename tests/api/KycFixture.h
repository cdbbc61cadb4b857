#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/api/RawHttp.h"
#include "tests/support/ApiServerFixture.h"

// The real server with players who register their identity and bank details and upload documents as the
// app does, and a view of everything those operations may change.
class KycFixture : public ApiServerFixture {
protected:
    using json = nlohmann::json;

    // http://127.0.0.1:<port>
    std::string base() const { return url_.substr(0, url_.find("/api/")); }
    // The app's document base ("domain"), which the user record's document addresses follow.
    // The app fetches a document at its server base followed by the record's address.
    std::string documentBase() const { return base() + "/"; }

    json record(const Account& account) {
        const auto answer = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        const auto data = answer.value("data", json::array());
        return data.is_array() && !data.empty() ? data[0] : json::object();
    }

    static std::string png(std::size_t bytes = 256) {
        std::string content("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);
        content.resize(std::max(bytes, content.size()), '\x11');
        return content;
    }
    static std::string jpeg(std::size_t bytes = 256) {
        std::string content("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
        content.resize(std::max(bytes, content.size()), '\x22');
        return content + "\xff\xd9";
    }
    static std::string pdf() {
        return "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    }

    // An UPLOAD_FILE as the app sends it: "type", "TAG", "user_id" and the file "image".
    RawHttp::Response upload(const Account& account, const std::string& type, const std::string& content,
                             const std::string& fileName = "File.png", const std::string& contentType = "image/png",
                             const std::string& userId = {}) {
        return RawHttp::post(url_, RawHttp::multipartType(),
                             RawHttp::multipart({{"type", type},
                                                 {"TAG", "UPLOAD_FILE"},
                                                 {"user_id", userId.empty() ? account.id : userId},
                                                 {"image", content, fileName, contentType}}),
                             {{"Authorization", "Bearer " + account.token}});
    }
    static json envelope(const RawHttp::Response& response) {
        auto answer = json::parse(response.body, nullptr, false);
        return answer.is_object() ? answer : json::object();
    }

    std::string kycFolder() const { return server_->settings().kycFolder(); }
    std::set<std::string> storedFiles() const {
        std::set<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(kycFolder(), ignored))
            names.insert(entry.path().filename().string());
        return names;
    }
    static unsigned permissions(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    // Everything the KYC operations may change: the users' details and states, the documents' rows and
    // the files on disk.
    std::string kycSnapshot() {
        std::string files;
        for (const auto& name : storedFiles()) files += name + ",";
        return queryText(
                   "SELECT COALESCE(GROUP_CONCAT(id || ',' || icard_verify || ',' || bank_verify || ',' ||"
                   " aadhar_verification || ',' || pan_number || ',' || aadhar_number || ',' || kyc_name || ','"
                   " || account_name || ',' || account_number || ',' || ifsc || ',' || bank_name || ',' ||"
                   " bank_document || ',' || icard_document, ';'), '') FROM users") +
               "|" +
               queryText(
                   "SELECT COUNT(*) || ':' || COALESCE(GROUP_CONCAT(id || ',' || user_id || ',' || type || ','"
                   " || file_name || ',' || state || ',' || content_type || ',' || size_bytes, ';'), '')"
                   " FROM kyc_documents") +
               "|" + files;
    }

    // The address of one of the record's documents, as the app fetches it.
    std::string documentAddress(const json& record, const std::string& key) const {
        return documentBase() + record.value(key, std::string("0"));
    }
};
