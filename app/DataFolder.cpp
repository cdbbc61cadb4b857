/*
 * Finds the app's data folder and creates it on demand. resolve only works out the path; ensure
 * makes the folder and restricts its access.
 */
#include "app/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

fs::path DataFolder::resolve() {
    // A relative XDG_DATA_HOME is ignored, so the folder doesn't depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "rummy";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    if (!home || !*home) throw std::runtime_error("no home folder to keep the app's data in");
    return fs::path(home) / ".local" / "share" / "rummy";
}

fs::path DataFolder::ensure() {
    const fs::path folder = resolve();
    fs::create_directories(folder);
    ::chmod(folder.c_str(), S_IRWXU);
    return folder;
}
