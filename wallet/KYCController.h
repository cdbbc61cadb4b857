#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "account/RequestData.h"
#include "engine/Component.h"
#include "engine/Http.h"

namespace engine {
class Node;
}

// The documents screen: a picture of an identity document and one of a bank document, each picked from
// the gallery and uploaded with UPLOAD_FILE, with the state the server gives it (0 nothing uploaded,
// 1 verified, 2 uploaded and waiting for review).
//
// Pictures already uploaded are fetched from our own server only: domain is our web API server's
// base, and a record's path is used only when it is a plain relative path under it (or an address
// that already starts with it). A path naming another host, or climbing out with "..", fetches nothing.
class KYCController : public engine::Component {
public:
    // Longer side of a picked picture, in pixels.
    static constexpr int kPictureSize = 500;

    // Identity document: its picture, verified mark, upload button and waiting message.
    engine::Node* pan = nullptr;
    engine::Node* iCard_veridication = nullptr;
    engine::Node* UploadID = nullptr;
    engine::Node* IDMessage = nullptr;
    // The same for the bank document.
    engine::Node* bank = nullptr;
    engine::Node* bank_verification = nullptr;
    engine::Node* UploadBank = nullptr;
    engine::Node* BankMessage = nullptr;
    // The "no picture yet" note under each holder, hidden once a picture shows.
    engine::Node* PanPlaceholder = nullptr;
    engine::Node* BankPlaceholder = nullptr;
    // Base address of the document pictures, ending with "/"; our server's base unless set.
    std::string domain;

    // Shown: the pictures already uploaded are fetched and the states shown; a refresh of the user
    // record while shown (one follows each upload) shows the states again.
    void OnEnable() override;
    void OnDisable() override;

    void SelectPAN();
    void SelectBANK();
    // Back to the screen below.
    void Close();

    // The address a record's picture path is fetched from, or nothing when it is not one of ours.
    static std::optional<std::string> pictureAddress(const std::string& domain, const std::string& path);
    // Whether the bytes are a picture this screen shows (PNG or JPEG).
    static bool isPicture(const std::string& bytes);

private:
    struct Document {
        const char* type;  // the UPLOAD_FILE "type"
        const char* slot;  // where its picture is kept
        engine::Node* KYCController::*holder;
        engine::Node* KYCController::*upload;
        engine::Node* KYCController::*placeholder;
        engine::HttpHandle fetch = 0;
    };

    void applyStates();
    static void applyState(int state, engine::Node* verified, engine::Node* upload, engine::Node* waiting);
    void fetchPicture(Document& document, const std::string& path);
    void showPicture(Document& document, std::string bytes);
    void select(Document& document);
    void upload(Document& document, std::string png);
    RequestData uploaded(Document& document);
    void cancelFetches();

    Document identity_{"ID", "kyc/identity", &KYCController::pan, &KYCController::UploadID,
                       &KYCController::PanPlaceholder};
    Document bankDocument_{"PAN", "kyc/bank", &KYCController::bank, &KYCController::UploadBank,
                           &KYCController::BankPlaceholder};
    // Expires with the screen. Uploads are not cancelled when it closes: they finish, and the player
    // hears how they went.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
