#pragma once
#include <cstddef>

#include "server/api/HandlerTable.h"

namespace api {

// The player's identity and bank details: PAN_CARD, AADHAR_CARD, ADD_BANK, SAVE_BANK and UPLOAD_FILE.
// Each checks the formats itself (KycFormats): a registration is never taken on the app's word that the
// verification service accepted it.
class KycHandlers {
public:
    // The largest document a player may upload.
    static constexpr std::size_t kMaxDocumentBytes = 5 * 1024 * 1024;

    static void registerAll(HandlerTable& table);

    static ApiAnswer panCard(const HandlerContext& context);
    static ApiAnswer aadharCard(const HandlerContext& context);
    static ApiAnswer addBank(const HandlerContext& context);
    static ApiAnswer saveBank(const HandlerContext& context);
    static ApiAnswer uploadFile(const HandlerContext& context);
};

}  // namespace api
