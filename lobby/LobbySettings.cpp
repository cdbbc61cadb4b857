/*
 * Replaces the default download link when RUMMY_DOWNLOAD_LINK is set and not empty.
 */
#include "lobby/LobbySettings.h"

#include <cstdlib>

void LobbySettings::applyEnvironment() {
    if (const char* link = std::getenv("RUMMY_DOWNLOAD_LINK"); link && *link) DownloadLink = link;
}
