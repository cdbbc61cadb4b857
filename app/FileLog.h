#pragma once
#include <cstdio>
#include <filesystem>

#include "engine/Log.h"

// The app's log: plain lines appended to a file in the data folder (already redacted by engine::Log),
// flushed line by line so a crash keeps what led to it. A log that has grown past a limit is moved
// to "<name>.1" when the app starts.
class FileLog : public engine::Log {
public:
    static constexpr std::uintmax_t kRotateBytes = 4 * 1024 * 1024;

    explicit FileLog(const std::filesystem::path& file, bool alsoToStderr = false);
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

protected:
    void writeLine(const std::string& redactedLine) override;

private:
    std::FILE* file_ = nullptr;
    bool alsoToStderr_;
};
