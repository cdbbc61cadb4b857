#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace api {
class Storage;
}

// rummy-api-admin withdrawals ...: the operator's side of the players' withdrawals. After paying one by bank
// transfer the operator marks it paid (the balance is debited then); a refused one gives the held amount back
// to the player's spendable balance. Each decision applies once.
class WithdrawalAdminTool {
public:
    // The words after "withdrawals"; prints to out and err; answers the exit status (0 done, 1 refused with
    // nothing changed, 2 a usage error).
    static int run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   std::int64_t now);

private:
    static int list(api::Storage& storage, bool pendingOnly, std::ostream& out);
    static int decide(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err, std::int64_t now);
    static int usageError(const std::string& message, std::ostream& err);
};
