// What handling one web answer costs on the frame loop: URL-decoding an APIManager answer, reading the
// envelope, and applying a whole USER_INFO record to the user, the session and the stored keys.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "account/AccountSharedObjects.h"
#include "account/UrlText.h"
#include "account/UserController.h"
#include "account/WebAnswer.h"
#include "tests/support/Harness.h"

namespace {

// Fills the record with strings throughout, numbers and flags included, so applying it starts from
// text.
nlohmann::json userRecord() {
    nlohmann::json record = nlohmann::json::object();
    for (const char* key : {"id", "bonus", "first_payment", "icard_verify", "bank_verify", "aadhar_verification",
                            "prime", "mobile_v", "email_v", "update_pop", "status", "port"})
        record[key] = "1";
    for (const char* key : {"coin", "deposite"}) record[key] = "1234.50";
    for (const char* key :
         {"name",         "email",        "mobile",         "state",      "image",    "r_code",        "parent_id",
          "access_token", "app_version",  "app_url",        "pan_number", "kyc_name", "aadhar_number", "Bank",
          "Identitycard", "account_name", "account_number", "ifsc",       "api_key",  "ipAddress"})
        record[key] = std::string(key) + "-value-of-a-usual-length";
    return record;
}

std::string userAnswer() {
    // The braces around the record make "data" an array with one element.
    return nlohmann::json{{"status", "OK"}, {"message", "User details."}, {"data", {userRecord()}}}.dump();
}

void BM_UrlDecodeAnswer(benchmark::State& state) {
    // Encoded once outside the loop, so only decoding is timed. DoNotOptimize keeps the compiler
    // from dropping the unused result.
    const std::string body = UrlText::encode(userAnswer());
    for (auto _ : state) benchmark::DoNotOptimize(UrlText::decode(body));
    // Counts the encoded length, so the throughput is in bytes as received, not as decoded.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_UrlDecodeAnswer);

void BM_ParseEnvelope(benchmark::State& state) {
    const std::string body = userAnswer();
    for (auto _ : state) benchmark::DoNotOptimize(WebAnswer::parse(body));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseEnvelope);

// The screen with the shared account objects is opened before the controller is fetched, and none
// of this setup is timed.
void BM_ApplyUserInfo(benchmark::State& state) {
    Harness h;
    h.registerScreen("Bench", [](engine::Node& root) { AccountSharedObjects::addTo(root); });
    h.open("Bench");
    UserController* user = UserController::getInstance();
    const std::string body = userAnswer();
    for (auto _ : state) {
        // Parsing is repeated in the loop, so this time includes the cost that BM_ParseEnvelope
        // measures alone. The record stays the same, so passes after the first apply values that
        // were already applied.
        const auto answer = WebAnswer::parse(body);
        user->applyRefresh(answer->record());
    }
}
BENCHMARK(BM_ApplyUserInfo);

}  // namespace
