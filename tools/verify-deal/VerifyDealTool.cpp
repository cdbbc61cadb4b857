/*
 * Reads a text as one JSON deal record or, failing that, as one record a line, and writes a
 * verdict for each to the given stream. The whole text is tried first, so a record spread over
 * several lines is accepted. Each record then goes through parsing, DealRecord::read and
 * DealVerifier::check, and a failed step ends the work on that record only. The statuses are
 * ordered by severity, so the largest one seen is the answer for the input.
 */
#include "tools/verify-deal/VerifyDealTool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <vector>

#include "tools/verify-deal/DealRecord.h"
#include "tools/verify-deal/DealVerifier.h"

namespace {

using nlohmann::json;

// True for an empty line too, as all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative char values, which UTF-8 bytes can be.
bool blank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Parses without exceptions; false when the text is not one JSON value.
bool parseJson(const std::string& text, json& value) {
    // The false turns exceptions off, so bad text gives a discarded value. Anything but whitespace
    // after the first value also fails, which is what sends a text of several records to the
    // line-by-line path.
    value = json::parse(text, nullptr, false);
    return !value.is_discarded();
}

int verifyValue(const json& value, const std::string& where, std::ostream& out) {
    DealRecord record;
    std::string error;
    if (!DealRecord::read(value, record, error)) {
        // A refused record is named by its own id if read got as far as filling it in, otherwise
        // by its place in the input.
        const std::string name = record.dealId.empty() ? where : record.dealId;
        out << "error: " << name << ": not a deal record: " << error << '\n';
        return VerifyDealTool::kUnreadable;
    }
    const std::vector<std::string> faults = DealVerifier::check(record);
    for (const std::string& fault : faults) out << "error: " << record.dealId << ": " << fault << '\n';
    if (!faults.empty()) return VerifyDealTool::kFaultFound;
    out << "ok " << record.dealId << '\n';
    return VerifyDealTool::kAllGood;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}

}  // namespace

int VerifyDealTool::verifyText(const std::string& text, const std::string& source, std::ostream& out) {
    json whole;
    if (parseJson(text, whole)) return verifyValue(whole, source, out);
    const std::vector<std::string> lines = linesOf(text);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !blank(l); });
    json value;
    // Neither one record nor a first line that is one: report the text as a whole, not every line of it.
    // A text of one line is that line, already read and refused as a whole.
    const bool oneLine = text.find('\n') == std::string::npos;
    // The order of the tests matters: first must not be dereferenced when every line is blank.
    // When parsing succeeds, value holds the first record and the loop below relies on it.
    if (first == lines.end() || oneLine || !parseJson(*first, value)) {
        out << "error: " << source << ": " << (first == lines.end() ? "no deal record" : "not JSON") << '\n';
        return kUnreadable;
    }
    int status = kAllGood;
    const auto firstIndex = static_cast<std::size_t>(first - lines.begin());
    for (std::size_t i = firstIndex; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        const std::string where = source + " line " + std::to_string(i + 1);
        // The first line was read above; the others are read here.
        if (i != firstIndex && !parseJson(lines[i], value)) {
            out << "error: " << where << ": not JSON\n";
            status = std::max(status, kUnreadable);
            continue;
        }
        status = std::max(status, verifyValue(value, where, out));
    }
    return status;
}

int VerifyDealTool::verifyInput(const std::string& path, std::istream& in, std::ostream& out) {
    if (path == "-") {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return verifyText(text, "standard input", out);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out << "error: " << path << ": cannot be read: " << std::strerror(errno) << '\n';
        return kUnreadable;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        out << "error: " << path << ": reading failed\n";
        return kUnreadable;
    }
    return verifyText(text, path, out);
}
