// Feeds arbitrary text to the deal verifier as a file of deal records: whatever the bytes, it must read,
// replay and recount them without crashing, and answer every input with a status it documents.
#include "tools/verify-deal/VerifyDealTool.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream out;
    const int status = VerifyDealTool::verifyText(text, "fuzz", out);
    if (status < VerifyDealTool::kAllGood || status > VerifyDealTool::kUnreadable || out.str().empty())
        __builtin_trap();
    return 0;
}
