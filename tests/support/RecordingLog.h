#pragma once
#include <string>
#include <vector>

#include "engine/Log.h"

// Keeps the lines as a sink would receive them (already redacted).
class RecordingLog : public engine::Log {
public:
    std::vector<std::string> lines;
    bool contains(const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

protected:
    void writeLine(const std::string& line) override { lines.push_back(line); }
};
