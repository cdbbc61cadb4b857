#pragma once

namespace engine {
class Node;
}

// The wallet's part of the lobby screen: the KYC verification panel, the documents panel, the bank details form and the KYC information panel, built onto the lobby's canvas before it wakes.
//
// Each panel is a hidden node of the canvas under the name below: any panel of the lobby opens one by
// showing that node (or through show()). The account panel's "Verification" and "Bank account" pages
// open them too.
class KycLayout {
public:
    static constexpr const char* kVerificationPanel = "KYCManager";
    static constexpr const char* kDocumentsPanel = "KYCDocuments";
    static constexpr const char* kBankDetailsPanel = "BankDetails";
    static constexpr const char* kInformationPanel = "KycInformation";

    static void build(engine::Node& canvas);
    // Shows the named panel of the canvas over whatever is open; false when the canvas has none.
    static bool show(engine::Node& canvas, const char* panel);
};
