/*
 * Lists the identity and bank documents that players uploaded, and records the operator's decision
 * to approve or refuse one. run() checks the words before it opens the storage, then hands a
 * KycStore to list() or review(). The helpers turn stored states, times and players' names into
 * text for the terminal. A malformed command gives status 2, and a review that the store turns
 * down gives 1.
 */
#include "tools/api-admin/KycAdminTool.h"

#include <charconv>
#include <ctime>

#include "server/api/ApiSettings.h"
#include "server/api/KycStore.h"
#include "server/api/StorageFactory.h"

namespace {

using api::KycStore;

// The names have at most 8 characters, the width that list() pads them to. An unknown state shows
// as "?" and does not stop the listing.
const char* kycStateName(int state) {
    switch (state) {
        case KycStore::kRefused:
            return "refused";
        case KycStore::kVerified:
            return "verified";
        case KycStore::kWaiting:
            return "waiting";
        case KycStore::kReplaced:
            return "replaced";
        default:
            return "?";
    }
}

std::string kycUtc(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    // With a four-digit year the text takes 20 characters and a NUL, which fits the 32 bytes; 0
    // seconds gives "1970-01-01 00:00 UTC".
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string kycPadded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A player's text as the operator's terminal may show it: control characters (C0, DEL and, in UTF-8, C1,
// which some terminals obey as commands) become "?".
std::string kycPrintable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A C1 control in UTF-8 is the byte C2 followed by 80 to 9F. The bytes 41 C2 9B 42 come
        // out as "A?B", one mark for the pair, while C2 A3, the pound sign, is kept. The bound on
        // i + 1 covers a C2 that ends the text.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            out.push_back('?');
            if (c1) ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A document id: a positive whole number, or nothing.
std::int64_t kycDocumentId(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars() accepts a leading number, so "12x" is refused by the end check, "-5" by value
    // <= 0 and a number too large for 64 bits by its error. 0 can stand for all of these because
    // an accepted id is above 0.
    return text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0 ? 0 : value;
}

int kycUsageError(const std::string& problem, std::ostream& err) {
    err << "rummy-api-admin: " << problem << "\n(rummy-api-admin --help lists the commands)\n";
    return 2;
}

}  // namespace

int KycAdminTool::run(const api::ApiSettings& settings, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err) {
    const auto command = words.empty() ? std::string() : words[0];
    const bool isList = command == "list" && (words.size() == 1 || (words.size() == 2 && words[1] == "--waiting"));
    const bool isReview = (command == "approve" || command == "refuse") && words.size() == 2;
    if (!isList && !isReview)
        return kycUsageError(command.empty() ? "kyc needs a command" : "unknown or incomplete command kyc " + command,
                             err);
    const auto id = isReview ? kycDocumentId(words[1]) : 0;
    if (isReview && id == 0)
        return kycUsageError("the document id must be a whole number, not \"" + words[1] + "\"", err);

    // Reached with well-formed words only, so a typing mistake does not open the storage. It is
    // declared before the store that works on it and so outlives it.
    const auto storage = api::StorageFactory::open(settings);
    KycStore store(*storage);
    if (isList) return list(store, settings.kycFolder(), words.size() == 2, out);
    return review(store, id, command == "approve", static_cast<std::int64_t>(std::time(nullptr)), out, err);
}

int KycAdminTool::list(KycStore& store, const std::string& folder, bool waitingOnly, std::ostream& out) {
    for (const auto& listed : store.documents(waitingOnly)) {
        const auto& document = listed.document;
        const bool bank = document.type == KycStore::DocumentType::Bank;
        const auto id = std::to_string(document.id);
        // Right-aligns the id to 6 places: 42 gets four spaces, and a longer id is printed whole.
        // The size is compared first because 6 - id.size() is unsigned and would wrap to a huge
        // count.
        out << std::string(id.size() < 6 ? 6 - id.size() : 0, ' ') << id << "  "
            << kycPadded(kycStateName(document.state), 8) << "  "
            << kycPadded(std::string(KycStore::typeName(document.type)), 8) << "  user " << document.userId << " ("
            << kycPrintable(listed.userName) << ")  " << document.contentType << ", " << document.sizeBytes
            << " bytes, " << kycUtc(document.createdAt) << "\n";
        out << "        file " << folder << "/" << document.fileName << "\n";
        if (bank)
            out << "        bank account: " << (listed.accountNumber.empty() ? "none saved" : listed.accountNumber)
                << (listed.ifsc.empty() ? "" : ", IFSC " + listed.ifsc)
                << (listed.accountName.empty() ? "" : ", holder " + kycPrintable(listed.accountName)) << "\n";
        else
            out << "        PAN: " << (listed.panNumber.empty() ? "none registered" : listed.panNumber)
                << (listed.kycName.empty() ? "" : ", name " + kycPrintable(listed.kycName)) << "\n";
    }
    return 0;
}

int KycAdminTool::review(KycStore& store, std::int64_t id, bool approve, std::int64_t now, std::ostream& out,
                         std::ostream& err) {
    const auto reviewed = store.review(id, approve, now);
    const auto& document = reviewed.document;
    switch (reviewed.outcome) {
        case KycStore::Review::NotFound:
            err << "rummy-api-admin: there is no document " << id << "\n";
            return 1;
        case KycStore::Review::NotWaiting:
            // The state comes from the document that review() handed back, so the operator learns
            // why this one can no longer be decided.
            err << "rummy-api-admin: document " << id << " is not waiting for review (it is "
                << kycStateName(document.state) << ")\n";
            return 1;
        case KycStore::Review::Done:
            break;
    }
    const std::string what = document.type == KycStore::DocumentType::Bank ? "bank account" : "identity";
    if (approve)
        out << "approved document " << id << ": the " << what << " of user " << document.userId << " is verified\n";
    else
        out << "refused document " << id << ": user " << document.userId << " is asked to upload their " << what
            << " document again\n";
    return 0;
}
