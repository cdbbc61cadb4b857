/*
 * write() masks the line and passes the copy to writeLine(), where StderrLog adds a newline.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/LogRedactor.h"

namespace engine {

void Log::write(std::string_view line) { writeLine(LogRedactor::redact(line)); }

void StderrLog::writeLine(const std::string& redactedLine) { std::fprintf(stderr, "%s\n", redactedLine.c_str()); }

}  // namespace engine
