#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/api/ApiSettings.h"
#include "server/api/PageContext.h"
#include "server/api/PageTable.h"
#include "server/api/UserRecord.h"

namespace api {

struct ApiReply;

// The page that shows a player their own uploaded KYC documents: GET /uploads/document.php?file=F&token=T.
// The user record carries each document as "document.php?file=F&token=T", relative to the app's document
// base (".../uploads/"). The token is signed for that one file and that user and lasts an hour, so an
// address that leaks (an image cache, a log) opens nothing else and not for long; the file name is one
// the server made, and the page serves it only when the database says the token's user owns it, with the
// type its bytes were found to be and "X-Content-Type-Options: nosniff".
class KycDocumentPage {
public:
    static constexpr std::string_view kPath = "/uploads/document.php";
    static constexpr std::int64_t kTokenSeconds = 3600;

    static void registerAll(PageTable& pages);
    static ApiReply serve(const PageContext& context);

    // What the user record shows for a stored document: "0" for none, otherwise its address.
    static std::string address(const std::string& stored, std::int64_t userId, const ApiSettings& settings,
                               std::int64_t now);
    // Puts both document addresses ("Identitycard", "Bank") into a USER_INFO record.
    static void addAddresses(nlohmann::json& record, const UserRecord& user, const ApiSettings& settings,
                             std::int64_t now);

private:
    // Each file's tokens have a key of their own, so a token for one document cannot open another.
    static std::string tokenSecret(const std::string& serverSecret, std::string_view fileName);
};

}  // namespace api
