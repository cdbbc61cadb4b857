/*
 * Renders states of the lobby's wallet panels to PNG files through the real SDL front end, then
 * checks that each file exists and scores at least 64 in pictureColours. One test calls picture
 * once per state, and each call builds its own WalletRun, with its own harness and user record.
 * The lambda passed in brings a panel to the wanted state after the lobby has opened; the frame is
 * drawn and saved once the lambda returns. Requests are answered, failed or left open by hand,
 * which decides the moment a picture catches.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "app/SdlFrontEnd.h"
#include "tests/support/PictureColours.h"
#include "tests/wallet/WalletRun.h"

// Named, so that the file's helpers keep to themselves when the build joins files into one.
namespace wallet_screenshot_test {

using json = nlohmann::json;

// A made-up photo of a card: a coloured face, a header band, a photo box and a few printed lines.
std::string cardPhoto(int width, int height, Uint32 face, Uint32 band) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    const auto fill = [surface](int x, int y, int w, int h, Uint32 colour) {
        SDL_Rect r{x, y, w, h};
        // The colours are written as plain RRGGBB, so the alpha byte is set here; without it
        // ARGB8888 would store every area as fully transparent.
        SDL_FillRect(surface, &r, colour | 0xff000000u);
    };
    fill(0, 0, width, height, face);
    fill(0, 0, width, height / 5, band);
    fill(width / 16, height / 3, width / 4, height / 2, 0xb0b8c0);
    // Each line sits a ninth of the height lower and is a sixteenth of the width shorter than the
    // one before. For 500x316 they start at x 187, at y 105, 140, 175 and 210, with widths 250,
    // 219, 188 and 157.
    for (int line = 0; line < 4; ++line)
        fill(width * 3 / 8, height / 3 + line * height / 9, width / 2 - line * width / 16, height / 24, 0x3a4a5a);
    // A memory stream over a fixed buffer cannot grow, so the encoded picture has to fit in these
    // 4 MiB.
    std::vector<char> buffer(4 * 1024 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The last argument, 0, leaves the stream open, because its position after the write is the
    // only record of how long the PNG is. It has to be read before SDL_RWclose.
    IMG_SavePNG_RW(surface, out, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return std::string(buffer.data(), size);
}

// Draws one state of the lobby's wallet panels with the real front end into
// build/screenshots/<name>-1280x720.png.
void picture(const std::string& name, const std::function<void(WalletRun&)>& arrange) {
    SCOPED_TRACE(name);
    WalletRun run;
    // Set before the lobby opens; an arrange lambda can still change the user record, but runs
    // only after the lobby is up.
    run.user->Coin = 1500;
    SdlFrontEnd front{run.h.engine(), nullptr};
    FrontEndOptions options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    options.hidden = true;
    front.open(options);
    run.open();
    arrange(run);
    run.h.advance(0.2);
    front.pumpEvents();
    // The harness has already moved the clock by 0.2 seconds, so this step passes 0 and serves to
    // draw the state reached.
    front.step(0);
    const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (name + "-1280x720.png");
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    // A failed ASSERT returns from this function only, so the colour check is skipped for the
    // missing file while the calling test goes on to its next picture.
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_GE(pictureColours(out), 64u);
}

TEST(WalletScreenshot, TheKycAndReferralPanelsDraw) {
    // Both variables must be in place before the first front end opens. The last argument makes
    // the dummy driver replace a value already set, while the runtime directory is filled in only
    // when there is none.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    picture("KycVerification", [](WalletRun& run) {
        auto& prefs = run.h.prefs();
        prefs.SetInt(PrefKeys::PAN_ID, 1);
        prefs.SetString(PrefKeys::PAN_NUMBER, "ABCDE1234F");
        prefs.SetString(PrefKeys::PAN_NAME, "ASHA RAO");
        run.show("KYCManager");
        run.tap("KYCManager/Box/AadharStep/AdharRequest/Button");
        run.type("KYCManager/Box/AadharStep/AadharPanel/AadharNumber", "1234 5678 9012");
    });
    picture("KycDocuments", [](WalletRun& run) {
        run.user->iCardVerification = 2;
        run.user->BankVerification = 0;
        run.show("KYCDocuments");
        // The picked image must be ready before the tap, since the upload is answered straight
        // afterwards and lastWithTag throws if no UPLOAD_FILE request has gone out.
        run.h.platform().pickedImage = cardPhoto(500, 316, 0xdfe9f5, 0x1a3f8f);
        run.tap("KYCDocuments/Box/Identity/Upload");
        run.answer(run.lastWithTag("UPLOAD_FILE"),
                   WalletRun::envelope("OK", json::array(), "Your document is uploaded and waiting for review."));
        run.dismissPopup();
    });
    picture("BankDetails", [](WalletRun& run) {
        run.user->AccountName = "Asha Rao";
        run.user->AccountNumber = "000111222333";
        run.user->IFSCCode = "SBIN0000001";
        run.show("BankDetails");
    });
    picture("BankDetailsVerified", [](WalletRun& run) {
        run.user->AccountName = "Asha Rao";
        run.user->AccountNumber = "000111222333";
        run.user->IFSCCode = "SBIN0000001";
        run.user->BankVerification = 1;
        run.show("BankDetails");
    });
    picture("ReferralPanel", [](WalletRun& run) {
        run.user->Referrable = true;
        run.show("ReferralPanel");
    });
    picture("ReferralPanelNewPlayer", [](WalletRun& run) {
        run.user->ParentRegister = true;
        run.user->parentName = "Ravi Kumar";
        run.show("ReferralPanel");
    });
    picture("KycVerificationChecking", [](WalletRun& run) {
        run.h.prefs().SetInt(PrefKeys::PAN_ID, 1);
        run.h.prefs().SetInt(PrefKeys::AADHAR_ID, 1);
        run.h.prefs().SetString(PrefKeys::PAN_NUMBER, "ABCDE1234F");
        run.h.prefs().SetString(PrefKeys::PAN_NAME, "ASHA RAO");
        run.h.prefs().SetString(PrefKeys::AADHAR_NUMBER, "123456789012");
        run.h.prefs().SetString(PrefKeys::AADHAR_NAME, "ASHA RAO");
        run.show("KYCManager");
        run.tap("KYCManager/Box/BankStep/BankRequest/Button");
        run.type("KYCManager/Box/BankStep/BankPanel/AccountName", "Asha Rao");
        run.type("KYCManager/Box/BankStep/BankPanel/AccountNumber", "000111222333");
        run.type("KYCManager/Box/BankStep/BankPanel/IFSC", "SBIN0000001");
        run.tap("KYCManager/Box/BankStep/BankPanel/Submit");
        // The check ends in a network error instead of a verdict from the server, and the picture
        // shows the bank step after that.
        run.fail(run.lastTo(std::string(WalletRun::kVerify) + "bank_verification.php"));
    });
    picture("KycVerificationWaiting", [](WalletRun& run) {
        run.show("KYCManager");
        run.tap("KYCManager/Box/PanStep/PANRequest/Button");
        run.type("KYCManager/Box/PanStep/PanPanel/PanNumber", "abcde1234f");
        // Nothing is answered after this tap, so the picture shows the panel just as Submit leaves
        // it.
        run.tap("KYCManager/Box/PanStep/PanPanel/Submit");
    });
    picture("AccountVerificationPage", [](WalletRun& run) {
        run.h.tap("RummyLobby/Canvas/TopPanel/Avatar");
        run.tap("AccountPanels/Box/Tabs/KYCTab");
    });
    picture("ReferralFriends", [](WalletRun& run) {
        run.show("ReferralPanel");
        run.tap("ReferralPanel/Box/InitailPanel/FriendsBtn");
        json friends = json::array();
        const char* names[] = {"Ravi Kumar", "Meera Iyer", "Arjun Singh", "Fatima Sheikh",
                               "Kiran Das",  "Neha Joshi", "Vikram Rao",  "Sunita Pillai"};
        // Braced lists are evaluated left to right, so the earning already sees the raised serial:
        // the first friend is serial 1 with 50.00, the eighth is serial 8 with 225.00.
        int serial = 1;
        for (const char* each : names)
            friends.push_back({{"serial", serial++}, {"name", each}, {"earning", std::to_string(serial * 25) + ".00"}});
        run.answer(run.lastWithTag("REFER_FRIEND_LIST"), WalletRun::envelope("OK", friends));
    });
}

}  // namespace wallet_screenshot_test
