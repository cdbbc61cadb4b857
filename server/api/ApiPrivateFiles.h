#pragma once
#include <string>
#include <vector>

#include "server/api/ApiSettings.h"

namespace api {

// The files the server keeps players' data in are its own user's alone: the SQLite database with its
// -wal and -shm files, the one-time-code outbox and the KYC documents. New files get that from the umask
// (077) the server sets at start; files an older server or an operator made under another umask are
// brought to it at start.
class ApiPrivateFiles {
public:
    // Makes each of those that exists 0600 (the KYC folder 0700); returns the paths it could not change.
    static std::vector<std::string> restrict(const ApiSettings& settings);
};

}  // namespace api
