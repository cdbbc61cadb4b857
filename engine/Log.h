#pragma once
#include <string>
#include <string_view>

namespace engine {

// Plain text lines with no levels. Every line is redacted before a sink sees it.
class Log {
public:
    virtual ~Log() = default;
    void write(std::string_view line);

protected:
    virtual void writeLine(const std::string& redactedLine) = 0;
};

// Writes to standard error: the default sink of the engine.
class StderrLog : public Log {
protected:
    void writeLine(const std::string& redactedLine) override;
};

}  // namespace engine
