#include "server/api/RupeeFormat.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

#include "server/api/AnswerRecords.h"

namespace api {
namespace {

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};
using NumberFormat = std::unique_ptr<UNumberFormat, NumberFormatCloser>;

// One format per thread: ICU's formats may not be used by two threads at once.
UNumberFormat& indianRupees() {
    thread_local NumberFormat format = [] {
        UErrorCode status = U_ZERO_ERROR;
        UNumberFormat* opened = unum_open(UNUM_CURRENCY, nullptr, 0, "en_IN", nullptr, &status);
        // A fall-back to the root data comes as a warning, which is no failure.
        if (U_FAILURE(status)) throw std::runtime_error("ICU cannot format rupees for en_IN");
        unum_setAttribute(opened, UNUM_MIN_FRACTION_DIGITS, 2);
        unum_setAttribute(opened, UNUM_MAX_FRACTION_DIGITS, 2);
        return NumberFormat(opened);
    }();
    return *format;
}

}  // namespace

std::string RupeeFormat::text(std::int64_t paise) {
    // Formatted from the decimal text, so no amount passes through a binary fraction.
    const auto decimal = AnswerRecords::rupees(paise);
    UErrorCode status = U_ZERO_ERROR;
    UChar buffer[64];
    const auto length = unum_formatDecimal(&indianRupees(), decimal.c_str(), static_cast<int32_t>(decimal.size()),
                                           buffer, 64, nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU failed to format " + decimal + " rupees");
    char utf8[256];
    int32_t utf8Length = 0;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, buffer, length, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU failed to convert a rupee amount");
    return std::string(utf8, static_cast<std::size_t>(utf8Length));
}

}  // namespace api
