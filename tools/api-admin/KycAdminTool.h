#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace api {
struct ApiSettings;
class KycStore;
}  // namespace api

// rummy-api-admin kyc ...: the operator's review of the KYC documents players upload. Approving one
// verifies the player's identity or bank account; refusing it asks them to upload again.
class KycAdminTool {
public:
    // The words after "kyc"; prints to out and err; answers the exit status (0 done, 1 refused, 2 usage).
    static int run(const api::ApiSettings& settings, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

private:
    static int list(api::KycStore& store, const std::string& folder, bool waitingOnly, std::ostream& out);
    static int review(api::KycStore& store, std::int64_t id, bool approve, std::int64_t now, std::ostream& out,
                      std::ostream& err);
};
