/*
 * Fetches, picks, shows and uploads the pictures of two documents and displays the verification
 * state of each. Both documents run through the same code: a Document record names, by pointers to
 * members, the nodes that belong to it. A stored picture goes from the user record's path through
 * pictureAddress and fetchPicture to showPicture; a picked one goes from select to showPicture and
 * upload. A successful upload refreshes the user record, and the refresh event brings the new
 * states back through applyStates. Callbacks hold a weak reference to alive_ and do nothing once
 * the component is gone.
 */
#include "wallet/KYCController.h"

#include <algorithm>
#include <utility>

#include "account/ApiAddress.h"
#include "account/RequestCompletion.h"
#include "account/SessionTokenStore.h"
#include "account/UserController.h"
#include "account/WebAnswer.h"
#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ReceivedPictures.h"
#include "link/GameDelegate.h"

using engine::Debug;
using engine::Node;

namespace {

void showUploadAnswer(const std::string& title, const std::string& text) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show(title, text);
}

// Letters, digits and "/._-" only: no scheme, host, query, escape or backslash can hide in it.
bool isPlainPath(const std::string& path) {
    // An empty path is refused here, which also makes the call to front() below valid.
    if (path.empty()) return false;
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
               c == '_' || c == '-';
    });
    if (!plain || path.front() == '/') return false;
    // No segment may climb out of the base.
    std::size_t start = 0;
    // Walks the path one segment at a time. For "a/../b" the first segment is 0 to 1 and the
    // second 2 to 4, which is ".." and is refused. At the last segment find returns npos, min
    // turns that into the path's size, and start then passes the end and stops the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Turns a record's path into an address under domain, or nothing. With domain "base/", both
// "/docs/a.png" and "base/docs/a.png" give "base/docs/a.png". An empty path or "0" means there is
// no picture.
std::optional<std::string> KYCController::pictureAddress(const std::string& domain, const std::string& path) {
    if (domain.empty() || path.empty() || path == "0") return std::nullopt;
    std::string relative = path;
    // A full address is taken only when it is already under our server's base.
    if (relative.starts_with(domain)) relative.erase(0, domain.size());
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    // The check runs on what is left after the base and leading slashes are removed. An address on
    // another host still has its colon at this point and is refused for it.
    if (!isPlainPath(relative)) return std::nullopt;
    return domain + relative;
}

// A PNG is recognised by its readable size, a JPEG by its first three bytes, FF D8 FF. The casts
// matter because char may be signed, and a negative value would never equal 0xFF.
bool KYCController::isPicture(const std::string& bytes) {
    if (engine::ReceivedPictures::pngSize(bytes)) return true;
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

void KYCController::OnEnable() {
    // The base must be set before the fetches below, since pictureAddress refuses every path while
    // domain is empty.
    if (domain.empty()) domain = ApiAddress::serverBase(engine().service<WebSettings>().ApiURL);
    listen(GameDelegate::onRefreshDone, [this] { applyStates(); });
    if (const UserController* user = UserController::getInstance()) {
        fetchPicture(identity_, user->icard);
        fetchPicture(bankDocument_, user->bank_document);
    }
    applyStates();
}

// Only picture fetches stop when the screen is hidden; a running upload still reports its result.
void KYCController::OnDisable() { cancelFetches(); }

void KYCController::Close() { node().setActive(false); }

void KYCController::cancelFetches() {
    for (Document* document : {&identity_, &bankDocument_}) {
        // A handle of 0 means that no fetch is running for this document.
        if (document->fetch == 0) continue;
        try {
            engine().http().cancel(document->fetch);
        } catch (const std::exception&) {
            // Without an HTTP service nothing is in flight.
        }
        document->fetch = 0;
    }
}

// State 0 shows the upload button alone, 1 the verified mark alone, and 2 the upload button with
// the waiting message. Any other value leaves the nodes as they are.
void KYCController::applyState(int state, Node* verified, Node* upload, Node* waiting) {
    if (state != 0 && state != 1 && state != 2) return;
    Nodes::setShown(verified, state == 1);
    Nodes::setShown(upload, state != 1);
    Nodes::setShown(waiting, state == 2);
}

void KYCController::applyStates() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    applyState(user->iCardVerification, iCard_veridication, UploadID, IDMessage);
    applyState(user->BankVerification, bank_verification, UploadBank, BankMessage);
}

void KYCController::fetchPicture(Document& document, const std::string& path) {
    if (path.empty() || path == "0") return;
    const auto address = pictureAddress(domain, path);
    if (!address) {
        Debug::Log("KYC picture not fetched: its path is not one of our server's");
        return;
    }
    // Our own server: it may want to know whose document is asked for.
    engine::HttpRequest request = WebRequests::request(engine(), *address, {});
    // The token is attached only after pictureAddress has accepted the path, so it goes to no
    // address outside domain.
    if (const std::string token = SessionTokenStore::tokenIn(engine()); !token.empty())
        request.headers.emplace_back("Authorization", "Bearer " + token);
    std::weak_ptr<int> alive = alive_;
    try {
        // A document has one fetch at a time: enabling the screen again replaces a request still
        // under way, so an older answer does not compete with the newer one.
        if (document.fetch != 0) engine().http().cancel(document.fetch);
        document.fetch =
            engine().http().get(std::move(request), [this, alive, &document](const engine::HttpResponse& response) {
                // The document is a member of this component, so this check must come before any
                // use of either.
                if (alive.expired() || destroyed()) return;
                // Cleared before the answer is judged, so that cancelFetches does not try to
                // cancel a finished request, whether or not its picture was usable.
                document.fetch = 0;
                // A picture that did not come leaves the holder as it was.
                if (!response.completed || response.status != 200 || !isPicture(response.body)) return;
                showPicture(document, response.body);
            });
    } catch (const std::exception& error) {
        Debug::Log(std::string("KYC picture not fetched: ") + error.what());
    }
}

void KYCController::showPicture(Document& document, std::string bytes) {
    Node* holder = this->*document.holder;
    if (!holder) return;
    // The size has to be read now, because the bytes are moved into the picture store two steps
    // further on. It stays empty for a JPEG.
    const auto size = engine::ReceivedPictures::pngSize(bytes);
    // An image already on the holder is reused, so showing a second picture replaces the first.
    engine::Image& image = holder->image() ? *holder->image() : holder->addImage();
    image.sprite = engine::ReceivedPictures::of(engine()).put(document.slot, std::move(bytes));
    image.tint = engine::Color{1, 1, 1, 1};
    Nodes::setShown(this->*document.placeholder, false);
    // The picture keeps its shape, as large as its frame (the holder's parent) allows.
    const Node* frame = holder->parent();
    if (!frame) return;
    // With no known size the proportions cannot be kept, so the picture fills the whole frame.
    if (!size) {
        holder->position = {0, 0};
        holder->size = frame->size;
        return;
    }
    // The smaller ratio makes both sides fit. A 400 by 400 picture in a 200 by 100 frame gets
    // min(0.5, 0.25) = 0.25, becomes 100 by 100 and is centred at (50, 0).
    const float scale = std::min(frame->size.x / size->width, frame->size.y / size->height);
    holder->size = {size->width * scale, size->height * scale};
    holder->position = {(frame->size.x - holder->size.x) / 2, (frame->size.y - holder->size.y) / 2};
}

void KYCController::SelectPAN() { select(identity_); }
void KYCController::SelectBANK() { select(bankDocument_); }

void KYCController::select(Document& document) {
    std::weak_ptr<int> alive = alive_;
    engine().platform().pickImage(kPictureSize, [this, alive, &document](const std::string& png) {
        if (alive.expired() || destroyed()) return;
        // Cancelled, or nothing that can be shown or sent as a picture.
        if (png.empty() || !engine::ReceivedPictures::pngSize(png)) return;
        // The picture is shown before the upload is answered, and it stays in its holder even if
        // the upload fails.
        showPicture(document, png);
        upload(document, png);
    });
}

void KYCController::upload(Document& document, std::string png) {
    const UserController* user = UserController::getInstance();
    engine::HttpRequest request =
        WebRequests::apiRequest(engine(), WebOperations::UPLOAD_FILE(document.type, user ? user->ConnectionId : ""));
    request.files.push_back({WebOperations::UPLOAD_FILE_PART, WebOperations::UPLOAD_FILE_NAME,
                             WebOperations::UPLOAD_FILE_TYPE, std::move(png)});
    // One upload of a document at a time.
    Node* button = this->*document.upload;
    // The button stays disabled until the callback from uploaded runs, which enables it again on
    // success and on failure alike.
    if (button && button->button()) button->button()->interactable = false;
    RequestData done = uploaded(document);
    try {
        engine().http().post(std::move(request), RequestCompletion::to(done, RequestCompletion::Body::AsReceived));
    } catch (const std::exception& error) {
        // A request that cannot be started is reported through the same callback as a failed one,
        // so the button and the error message are handled in one place.
        deliverRequestData(done, false, error.what());
    }
}

// Builds the callback that ends an upload. A failed request shows its error text; an answer that
// can be read shows the server's message, titled by whether it was accepted.
RequestData KYCController::uploaded(Document& document) {
    std::weak_ptr<int> alive = alive_;
    return [this, alive, &document](bool status, const std::string& text) {
        if (alive.expired() || destroyed()) return;
        Node* button = this->*document.upload;
        if (button && button->button()) button->button()->interactable = true;
        if (!status) {
            showUploadAnswer("Error", text);
            return;
        }
        const auto answer = WebAnswer::parse(text);
        if (!answer) return;
        showUploadAnswer(answer->isOk() ? "Success" : "Error", answer->message());
        // The document's new state comes with the user record.
        if (answer->isOk())
            if (UserController* user = UserController::getInstance()) user->Refresh();
    };
}
