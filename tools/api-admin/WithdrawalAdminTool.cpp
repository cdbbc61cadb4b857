/*
 * Lists the players' withdrawals and records the operator's decision on one of them. run checks
 * the command word and hands over to list or decide, and decide checks every word before it
 * touches the WithdrawalStore, which makes the decision and reports how it went. No money is
 * transferred here: marking one paid only records a transfer done elsewhere. Mistakes in the words
 * are answered through usageError, while exceptions from the storage pass through to the caller.
 */
#include "tools/api-admin/WithdrawalAdminTool.h"

#include <charconv>
#include <cstdio>

#include "server/api/AnswerRecords.h"
#include "server/api/IndianTime.h"
#include "server/api/WithdrawalStore.h"

namespace {

using api::WithdrawalStore;

// Counted in characters, not bytes. The refusal message in decide spells the number out, so change
// both together.
constexpr std::size_t kNoteCharacters = 200;

// Answers 0 for whatever is not a whole number above 0, including trailing characters and
// overflow. That leaves 0 free to mean "not an id", which is how decide tests it.
std::int64_t withdrawalId(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() && id > 0 ? id : 0;
}

// Holds all the operator needs to make the bank transfer. The same wording is used for the listing
// and for the result of a decision.
std::string line(const WithdrawalStore::Withdrawal& w) {
    char id[16];
    std::snprintf(id, sizeof id, "%6lld", static_cast<long long>(w.id));
    std::string text = std::string(id) + "  " + w.state +
                       std::string(w.state.size() < 8 ? 8 - w.state.size() : 1, ' ') + "  Rs " +
                       api::AnswerRecords::rupees(w.amountPaise) + "  user " + std::to_string(w.userId) + " (" +
                       w.userName + ")  to " + w.accountName + ", account " + w.accountNumber + ", IFSC " + w.ifsc +
                       "  asked " + api::IndianTime::dateTime(w.createdAt);
    // A decision time of 0 means the withdrawal is still undecided, so neither a time nor a
    // repeated state is shown.
    if (w.decidedAt != 0) text += ", " + w.state + " " + api::IndianTime::dateTime(w.decidedAt);
    if (!w.note.empty()) text += "  note: " + w.note;
    return text;
}

// Control characters would garble the operator's listing and the player's history.
bool plainText(const std::string& text) {
    // The bytes must be read as unsigned: with a signed char, the bytes of non-English UTF-8
    // letters would be negative, fall below 0x20 and be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// Counts the bytes that begin a UTF-8 character and skips the continuation bytes, whose top bits
// are 10. A rupee sign followed by 5 is four bytes (E2 82 B9 35) but counts as 2.
std::size_t characters(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

// Returns the status as well as printing, so that callers can report and leave in one statement.
int WithdrawalAdminTool::usageError(const std::string& message, std::ostream& err) {
    err << "rummy-api-admin: " << message << "\n(rummy-api-admin --help lists the commands)\n";
    return 2;
}

int WithdrawalAdminTool::run(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                             std::ostream& err, std::int64_t now) {
    const auto command = words.empty() ? std::string() : words[0];
    if (command == "list") {
        if (words.size() > 2 || (words.size() == 2 && words[1] != "--pending"))
            return usageError("withdrawals list takes only --pending", err);
        // A second word can only be --pending at this point, so the count alone tells which list
        // is wanted.
        return list(storage, words.size() == 2, out);
    }
    if (command == "paid" || command == "refuse") return decide(storage, words, out, err, now);
    return usageError(command.empty() ? "withdrawals needs a command" : "unknown command withdrawals " + command, err);
}

// An empty result is a success too, and gets a line of its own so that it is not mistaken for a
// command that did nothing.
int WithdrawalAdminTool::list(api::Storage& storage, bool pendingOnly, std::ostream& out) {
    const auto withdrawals = WithdrawalStore(storage).list(pendingOnly);
    for (const auto& withdrawal : withdrawals) out << line(withdrawal) << "\n";
    if (withdrawals.empty()) out << (pendingOnly ? "no withdrawal is waiting\n" : "no withdrawals yet\n");
    return 0;
}

int WithdrawalAdminTool::decide(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                                std::ostream& err, std::int64_t now) {
    const bool paid = words[0] == "paid";
    std::string note;
    // paid takes exactly two words. refuse takes two, or four with --note in third place, so
    // "refuse 7 --note" without a text is a usage error.
    if (paid ? words.size() != 2 : !(words.size() == 2 || (words.size() == 4 && words[2] == "--note")))
        return usageError(paid ? "usage: withdrawals paid ID" : "usage: withdrawals refuse ID [--note TEXT]", err);
    const auto id = withdrawalId(words[1]);
    if (id == 0) return usageError("the withdrawal id must be a whole number above 0, not \"" + words[1] + "\"", err);
    // Without --note the note stays empty, and line leaves an empty note out.
    if (words.size() == 4) {
        note = words[3];
        if (characters(note) > kNoteCharacters || !plainText(note))
            return usageError("the note must be one line of at most 200 characters", err);
    }
    // The store settles both whether the withdrawal may still be decided and the change itself. A
    // second attempt therefore comes back as AlreadyDecided, along with the record as it stands.
    WithdrawalStore store(storage);
    const auto result = paid ? store.markPaid(id, now) : store.refuse(id, note, now);
    using Outcome = WithdrawalStore::DecisionOutcome;
    switch (result.outcome) {
        case Outcome::Decided:
            out << (paid ? "paid: " : "refused: ") << line(result.withdrawal) << "\n";
            return 0;
        case Outcome::Unknown:
            err << "rummy-api-admin: there is no withdrawal " << id << "\n";
            return 1;
        case Outcome::AlreadyDecided:
            err << "rummy-api-admin: withdrawal " << id << " was already " << result.withdrawal.state
                << "; nothing changed\n"
                << line(result.withdrawal) << "\n";
            return 1;
        case Outcome::Insufficient:
            err << "rummy-api-admin: the balance of user " << result.withdrawal.userId << " cannot cover withdrawal "
                << id << "; nothing changed\n";
            return 1;
    }
    // Reached only if the outcome is none of the values above. With no default case, a compiler
    // that warns about switches can point out an outcome added later.
    return 1;
}
