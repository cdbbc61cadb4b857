/*
 * Answers the operations with which a player registers a PAN, an Aadhaar number, bank details and
 * document files. Each handler reads and checks its fields first, where a bad value leaves as a
 * thrown Refusal, then passes the clean values to KycStore under the caller's id. The store's
 * outcome, Done, Locked or Unknown, is turned into the answer by kycAnswer(). Only the upload also
 * touches the disk, so it alone has to keep the files and the database in step.
 */
#include "server/api/KycHandlers.h"

#include "server/api/KycFileType.h"
#include "server/api/KycFiles.h"
#include "server/api/KycFormats.h"
#include "server/api/KycStore.h"

namespace api {
namespace {

using Refusal = HandlerContext::Refusal;

// Generous bounds for reading: the formats decide what is right, these only stop a huge field early.
constexpr std::size_t kKycNumberCharacters = 64;
// Twice the 100 characters a name may have, so that spaces around it can still be trimmed before
// the real limit is applied.
constexpr std::size_t kKycNameCharacters = 200;
constexpr std::size_t kKycEmailCharacters = 254;

const char* kNoKycAccount = "This account does not exist or is inactive.";

// The validator and its message are passed in together, so a refusal tells the player which format
// was expected.
std::string checkedNumber(const HandlerContext& context, std::string_view field, bool (*isValid)(std::string_view),
                          const char* problem, bool upperCase = false) {
    auto value = context.required(field, kKycNumberCharacters);
    // Has to come before the check, whose patterns take capitals only: with upperCase set
    // "sbin0001234" becomes "SBIN0001234" and passes. Only the IFSC code asks for this, so a PAN
    // in small letters is refused.
    if (upperCase) value = KycFormats::upperAscii(value);
    if (!isValid(value)) throw Refusal(problem);
    return value;
}

// Returns the trimmed name, so what is stored has no spaces around it.
std::string checkedName(const HandlerContext& context, std::string_view field) {
    auto value = KycFormats::name(context.required(field, kKycNameCharacters));
    if (!value) throw Refusal(KycFormats::kBadName);
    return *value;
}

// Fills the three fields both bank operations share; bankName is left empty for addBank() to set.
KycStore::BankDetails readBankDetails(const HandlerContext& context) {
    KycStore::BankDetails details;
    details.accountName = checkedName(context, "name");
    details.accountNumber =
        checkedNumber(context, "number", &KycFormats::isAccountNumber, KycFormats::kBadAccountNumber);
    details.ifsc = checkedNumber(context, "ifsc", &KycFormats::isIfsc, KycFormats::kBadIfsc, true);
    return details;
}

// Done and Locked use the caller's texts, because what is locked differs between operations; an
// unknown account has one text for all.
ApiAnswer kycAnswer(KycStore::Change change, const char* done, const char* locked) {
    switch (change) {
        case KycStore::Change::Done:
            return ApiAnswer::ok(done);
        case KycStore::Change::Locked:
            return ApiAnswer::fail(locked);
        case KycStore::Change::Unknown:
            break;
    }
    return ApiAnswer::fail(kNoKycAccount);
}

// The names mislead here: "PAN" selects the bank document, not a picture of the PAN card. The
// match is exact, so "pan" is refused.
KycStore::DocumentType readDocumentType(const HandlerContext& context) {
    const auto type = context.required("type", 8);
    if (type == "ID") return KycStore::DocumentType::Identity;
    if (type == "PAN") return KycStore::DocumentType::Bank;
    throw Refusal("The field \"type\" must be ID (the identity document) or PAN (the bank document).");
}

// The uploaded file, checked: its own bytes say what it is, and what the upload says must agree.
std::pair<const Form::File*, KycFileType::Kind> readCheckedImage(const HandlerContext& context) {
    const auto* file = context.form().file("image");
    if (!file) throw Refusal("Please attach the document as the file \"image\".");
    // Emptiness and size come before the look at the bytes, so each problem gets its own message
    // instead of the general one about file kinds.
    if (file->content.empty()) throw Refusal("The document is empty.");
    if (file->content.size() > KycHandlers::kMaxDocumentBytes)
        throw Refusal("The document is too large: it may be at most 5 MB.");
    const auto kind = KycFileType::ofContent(file->content);
    if (kind == KycFileType::Kind::None) throw Refusal("The document must be a PNG or JPEG picture or a PDF.");
    // PNG bytes sent under the name "scan.pdf" stop here, although a PNG by itself would be
    // accepted.
    if (!KycFileType::claimsAgree(kind, file->contentType, file->fileName))
        throw Refusal("The document is not the kind of file it says it is.");
    // The first member points at the uploaded file rather than copying it, so it must not be used
    // after the form is gone.
    return {file, kind};
}

const char* kKycDocumentVerified = "This document is already verified.";

}  // namespace

void KycHandlers::registerAll(HandlerTable& table) {
    using Access = HandlerTable::Access;
    table.add("PAN_CARD", {Access::User, "user_id", true, &panCard});
    table.add("AADHAR_CARD", {Access::User, "user_id", true, &aadharCard});
    table.add("ADD_BANK", {Access::User, "user_id", true, &addBank});
    table.add("SAVE_BANK", {Access::User, "user_id", true, &saveBank});
    table.add("UPLOAD_FILE", {Access::User, "user_id", true, &uploadFile});
    // Documents may be up to 5 MB, far more than the short text fields of the other operations
    // need.
    table.allowLargeBody("UPLOAD_FILE");
}

ApiAnswer KycHandlers::panCard(const HandlerContext& context) {
    const auto pan = checkedNumber(context, "pan_number", &KycFormats::isPan, KycFormats::kBadPan);
    const auto holder = checkedName(context, "kyc_name");
    context.optional("email", kKycEmailCharacters);
    return kycAnswer(KycStore(context.storage()).registerPan(context.callerId(), pan, holder), "Your PAN is verified.",
                     "Your identity is already verified with another PAN.");
}

ApiAnswer KycHandlers::aadharCard(const HandlerContext& context) {
    // The full number lives only in this handler: it is validated whole, then masked on its way to
    // the store.
    const auto number = checkedNumber(context, "aadhar_number", &KycFormats::isAadhaar, KycFormats::kBadAadhaar);
    context.optional("email", kKycEmailCharacters);
    // Only the last four digits are kept: the whole number is not needed again and is not ours to hold.
    return kycAnswer(KycStore(context.storage()).registerAadhaar(context.callerId(), KycFormats::maskedAadhaar(number)),
                     "Your Aadhaar is verified.", "Your Aadhaar is already verified with another number.");
}

// Differs from saveBank() in also requiring the bank's name and in reporting the account as
// verified rather than just saved.
ApiAnswer KycHandlers::addBank(const HandlerContext& context) {
    auto details = readBankDetails(context);
    const auto bankName = KycFormats::name(context.required("bank_name", kKycNameCharacters));
    if (!bankName) throw Refusal(KycFormats::kBadName);
    details.bankName = *bankName;
    return kycAnswer(KycStore(context.storage()).addBank(context.callerId(), details), "Your bank account is verified.",
                     "Your bank account is already verified. Please contact support to change it.");
}

// Nothing is read for the bank's name, so the details reach the store with bankName empty.
ApiAnswer KycHandlers::saveBank(const HandlerContext& context) {
    const auto details = readBankDetails(context);
    return kycAnswer(KycStore(context.storage()).saveBank(context.callerId(), details), "Your bank details are saved.",
                     "Your bank account is verified and can no longer be changed here. Please contact support.");
}

// Works in a fixed order: check the request, check the account, write the file, record it in the
// database, then remove the files it replaces. The old files go last, so a failed upload leaves
// the earlier document in place.
ApiAnswer KycHandlers::uploadFile(const HandlerContext& context) {
    const auto type = readDocumentType(context);
    const auto [file, kind] = readCheckedImage(context);
    KycStore store(context.storage());
    // Checked before the file is written, so a refused upload costs no disk; checked again with the write.
    const auto state = store.state(context.callerId(), type);
    // No state means there is no such account to attach a document to, which is different from an
    // account whose document is not verified yet.
    if (!state) return ApiAnswer::fail(kNoKycAccount);
    if (*state == KycStore::kVerified) return ApiAnswer::fail(kKycDocumentVerified);

    const KycFiles files(context.settings().kycFolder());
    // Written before the database is told, so a record is added only once its file is on disk. The
    // price is that both ways of failing below must take the new file away again.
    const auto fileName = files.store(file->content);
    KycStore::Upload upload;
    try {
        // The recorded type comes from the detected kind, not from the upload's own header, and is
        // what the document page later sends.
        upload = store.addDocument(context.callerId(), type, fileName, std::string(KycFileType::contentType(kind)),
                                   static_cast<std::int64_t>(file->content.size()), context.now());
    } catch (...) {
        files.remove(fileName);
        // The exception goes on to the caller after the clean-up, so a database failure is not
        // reported as a normal refusal.
        throw;
    }
    // Reached although the state was checked above, for example when the document was verified
    // between that check and this write.
    if (upload.outcome != KycStore::Change::Done) {
        files.remove(fileName);
        // The text for Done is empty because that outcome has just been ruled out.
        return kycAnswer(upload.outcome, "", kKycDocumentVerified);
    }
    // A document nobody reviewed yet that this one replaces is of no more use.
    for (const auto& replaced : upload.replacedFiles) files.remove(replaced);
    return ApiAnswer::ok("Your document is uploaded and waiting for review.");
}

}  // namespace api
