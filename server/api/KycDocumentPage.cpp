/*
 * Makes the signed addresses of a player's stored documents and answers the requests that open
 * them. The address() method signs the user id with a key derived from the file name, and serve()
 * derives that key again from the name in the query, so both must go through tokenSecret(). A
 * request passes the method, the form of the name, the token and the database's word on ownership
 * before the disk is touched. A malformed name, a document the user does not own and an unreadable
 * file all get the same 404 text, so the answer does not tell them apart.
 */
#include "server/api/KycDocumentPage.h"

#include <charconv>

#include "server/api/ApiAnswer.h"
#include "server/api/ApiService.h"
#include "server/api/KycFiles.h"
#include "server/api/KycHandlers.h"
#include "server/api/KycStore.h"
#include "server/auth/SessionToken.h"

namespace api {
namespace {

ApiReply documentRefusal(int status, const char* message) { return {status, ApiAnswer::fail(message).body()}; }

// Gives 0 unless the whole text is one number that fits: "12" gives 12, while "12x" and an empty
// text give 0.
std::int64_t tokenUserId(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// For the secret "s" and the file "ab" the key is "s/kyc-document/ab", which also keeps it
// different from the bare server secret.
std::string KycDocumentPage::tokenSecret(const std::string& serverSecret, std::string_view fileName) {
    return serverSecret + "/kyc-document/" + std::string(fileName);
}

void KycDocumentPage::registerAll(PageTable& pages) { pages.add(std::string(kPath), &serve); }

std::string KycDocumentPage::address(const std::string& stored, std::int64_t userId, const ApiSettings& settings,
                                     std::int64_t now) {
    // The check also means the name is plain hex, so it can go into the query below without
    // escaping.
    if (!KycFiles::isName(stored)) return "0";
    const auto token =
        SessionToken::issue(std::to_string(userId), now + kTokenSeconds, tokenSecret(settings.tokenSecret, stored));
    return "uploads/document.php?file=" + stored + "&token=" + token;
}

// Each call signs afresh, so both addresses last kTokenSeconds from this `now`; values already
// under these keys are replaced.
void KycDocumentPage::addAddresses(nlohmann::json& record, const UserRecord& user, const ApiSettings& settings,
                                   std::int64_t now) {
    record["Identitycard"] = address(user.icardDocument, user.id, settings, now);
    record["Bank"] = address(user.bankDocument, user.id, settings, now);
}

ApiReply KycDocumentPage::serve(const PageContext& context) {
    if (context.method != "GET") return documentRefusal(405, "Open this address to see the document.");
    const auto file = context.query.get("file").value_or("");
    const auto token = context.query.get("token").value_or("");
    if (!KycFiles::isName(file)) return documentRefusal(404, "There is no such document.");
    const auto claims = SessionToken::verify(token, tokenSecret(context.settings.tokenSecret, file), context.now);
    if (!claims) return documentRefusal(403, "This address has expired. Please open your documents again.");
    // The user comes from the signed token, never from the query, so a request cannot name another
    // owner.
    const auto document = KycStore(context.storage).ownedDocument(tokenUserId(claims->userId), std::string(file));
    if (!document) return documentRefusal(404, "There is no such document.");
    // The bound is the one uploads are held to, so a file that has grown past it is not loaded
    // into memory.
    auto content = KycFiles(context.settings.kycFolder()).read(file, KycHandlers::kMaxDocumentBytes);
    if (!content) return documentRefusal(404, "There is no such document.");

    const bool isPdf = document->contentType == "application/pdf";
    ApiReply reply{200, std::move(*content), document->contentType};
    reply.headers = {
        {"X-Content-Type-Options", "nosniff"},
        // Nothing in a document may run, load or be framed, whatever a viewer makes of it.
        {"Content-Security-Policy", "default-src 'none'; sandbox"},
        {"Content-Disposition", isPdf ? "attachment; filename=\"document.pdf\"" : "inline"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    };
    return reply;
}

}  // namespace api
