#pragma once
#include <string>

// Deployment values the lobby uses, a service of the engine: where the app is downloaded from (the end
// of every share text).
struct LobbySettings {
    std::string DownloadLink = "http://127.0.0.1:8080/download/";

    // Overrides from RUMMY_DOWNLOAD_LINK.
    void applyEnvironment();
};
