#pragma once
#include <string>
#include <vector>

#include "engine/Log.h"

// The app's log lines of a replay, kept (already redacted) so --verbose can print them in step order.
class KeptLog : public engine::Log {
public:
    std::vector<std::string> lines;

protected:
    void writeLine(const std::string& line) override { lines.push_back(line); }
};
