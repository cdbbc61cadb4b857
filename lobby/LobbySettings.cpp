#include "lobby/LobbySettings.h"

#include <cstdlib>

LobbySettings& LobbySettings::current() {
    static LobbySettings settings;
    return settings;
}

void LobbySettings::applyEnvironment() {
    if (const char* link = std::getenv("RUMMY_DOWNLOAD_LINK"); link && *link) DownloadLink = link;
}
