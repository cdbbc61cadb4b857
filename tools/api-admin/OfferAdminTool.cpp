/*
 * Carries out one rummy-api-admin command per call and turns its ending into an exit status. The
 * leading options that name the database are stripped first, and the next word picks the command:
 * kyc is handed the settings, withdrawals, coupons and app are handed a storage opened here, and
 * offers is handled in this class after the table offers have been seeded. Bad wording of the
 * leading options or of an offers command is thrown as UsageError and ends as status 2. A refused
 * change prints its reason and gives 1, as does any other standard exception. A new offer or price
 * must pass TableOfferFile::problem before it is stored.
 */
#include "tools/api-admin/OfferAdminTool.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include "server/api/AnswerRecords.h"
#include "server/api/ApiSettings.h"
#include "server/api/StorageError.h"
#include "server/api/StorageFactory.h"
#include "server/api/TableOfferFile.h"
#include "tools/api-admin/AppAdminTool.h"
#include "tools/api-admin/CouponAdminTool.h"
#include "tools/api-admin/KycAdminTool.h"
#include "tools/api-admin/WithdrawalAdminTool.h"

namespace {

// Marks a mistake in the words typed, as opposed to a failure while working. It is local to this
// file, so the other tools cannot throw it and have to answer status 2 by their own means.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes the text only if from_chars used all of it: "12x" stops at the x and is refused, and so
// are an empty text, a leading space or plus sign and a value too large for 64 bits. A minus sign
// is accepted, so the range is the caller's concern. The what argument names the value in the
// message.
std::int64_t number(const std::string& text, const std::string& what) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(what + " must be a whole number, not \"" + text + "\"");
    return value;
}

// Money is kept as whole paise, so no floating-point rounding enters a price. This only reads the
// amount; both callers then put it through TableOfferFile::problem together with the offer's other
// terms.
std::int64_t price(const std::string& text) {
    const auto paise = api::TableOfferFile::parseRupees(text);
    if (!paise) throw UsageError("the price must be rupees with at most two decimals, e.g. 0.10 or 25");
    return *paise;
}

// Gives the one-line wording that list, add and set-price share, so an offer reads the same
// wherever it is printed. Game type 3 is worded as practice with chips, and every other value as
// cash with Rs.
std::string describe(const api::PreRoom& room) {
    const char* kinds[] = {"?", "Points", "Deals best of", "Pool"};
    // The range is checked before indexing, so a stored variant outside 1 to 3 shows as "?" and
    // does not read past the array. Points has no variant type worth showing, hence the number is
    // added for the others only.
    std::string kind = room.gameVeriant >= 1 && room.gameVeriant <= 3 ? kinds[room.gameVeriant] : "?";
    if (room.gameVeriant != 1) kind += " " + std::to_string(room.veriantType);
    const std::string unit = room.gameVeriant == 1 ? " a point" : " entry";
    const std::string money = room.gameType == 3 ? api::AnswerRecords::rupees(room.pricePaise) + " chips"
                                                 : "Rs " + api::AnswerRecords::rupees(room.pricePaise);
    // Pads the kind to 16 characters so the seats line up: "Points" gets 10 spaces and "Deals best
    // of 2", 15 characters long, gets one. A longer kind still gets one space, so the words never
    // run together.
    return std::string(room.gameType == 3 ? "practice" : "cash    ") + "  " + kind +
           std::string(kind.size() < 16 ? 16 - kind.size() : 1, ' ') + std::to_string(room.maxPlayer) + " seats  " +
           money + unit;
}

// Where the database is: --database FILE (SQLite), or the server's settings (--config FILE or
// RUMMY_API_CONFIG), which may name a PostgreSQL database.
api::ApiSettings settingsFrom(std::vector<std::string>& words) {
    // The environment variable is read first, so a --config on the command line replaces it.
    std::optional<std::string> config;
    std::optional<std::string> database;
    if (const char* fromEnvironment = std::getenv("RUMMY_API_CONFIG")) config = fromEnvironment;
    // Only options in front of the command are taken, and they are erased from the caller's list
    // so that the command becomes its first word. If an option is repeated, the last one counts.
    while (!words.empty() && (words.front() == "--config" || words.front() == "--database")) {
        if (words.size() < 2) throw UsageError(words.front() + " needs a FILE");
        (words.front() == "--config" ? config : database) = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    // --database wins over a settings file from either source, which is then not even read. The
    // other settings keep the defaults of ApiSettings.
    if (database) {
        api::ApiSettings settings;
        settings.databasePath = *database;
        return settings;
    }
    if (!config) throw UsageError("name the server's settings with --config FILE, or its database with --database");
    return api::ApiSettings::load(*config);
}

}  // namespace

// Covers everything but the coupons and app commands, whose tools bring their own text that run
// prints after this one. The option names and exit statuses given here have to stay in step with
// add, offers and run.
const char* OfferAdminTool::usage() {
    return "usage: rummy-api-admin [--config FILE | --database FILE] offers|withdrawals|coupons|app COMMAND\n"
           "       rummy-api-admin [--config FILE | --database FILE] kyc COMMAND\n"
           "\n"
           "Edits the lobby's table offers (the PRE_ROOMS answer) in the web API server's database; a running\n"
           "server lists the change at its next request. --config reads the server's settings file (default:\n"
           "the file named by RUMMY_API_CONFIG) for the database (storage, database or postgres) and\n"
           "offers_file; --database names a SQLite file.\n"
           "A database that never had offers gets those of offers_file (or the built-in ones) first.\n"
           "\n"
           "  offers list [--all]          the offers in the lobby's order; --all shows removed ones too\n"
           "  offers add --game-type 1|3 --variant 1|2|3 --variant-type N --seats 2|6 --price RUPEES\n"
           "                               a new offer after the others (game type 1 cash, 3 practice;\n"
           "                               variant 1 Points with type 0, 2 Deals with 2, 3 or 6, 3 Pool with\n"
           "                               101 or 201; the price is a point's value or the entry fee)\n"
           "  offers remove ID             takes the offer out of the lobby (its id is not given again)\n"
           "  offers set-price ID RUPEES   a new stake for the offer\n"
           "\n"
           "Reviews the KYC documents players upload (kept in the server's kyc_dir):\n"
           "\n"
           "  kyc list [--waiting]         the documents, oldest first, with each file's place and what the\n"
           "                               player registered (PAN, bank details) to compare; --waiting shows\n"
           "                               only those waiting for review\n"
           "  kyc approve ID               the document is right: the player's identity (or bank account) is\n"
           "                               verified\n"
           "  kyc refuse ID                the document will not do: the player is asked to upload again\n"
           "\n"
           "Withdrawals the players asked for (their amount is held until they are decided):\n"
           "  withdrawals list [--pending] every withdrawal, oldest first, or only those waiting\n"
           "  withdrawals paid ID          after the bank transfer: debits the player's balance\n"
           "  withdrawals refuse ID [--note TEXT]\n"
           "                               gives the held amount back; the note is shown to the player\n"
           "  --help, -h                   print this and exit\n"
           "\n"
           "Exits 0 on success, 1 when the change is refused (nothing is changed), 2 for a usage error.\n";
}

int OfferAdminTool::run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto words = arguments;
    // Help is looked for in every position and before any settings are read, so it works without a
    // database being named. It also means that a note consisting of just "-h" prints the help.
    for (const auto& word : words)
        if (word == "--help" || word == "-h") {
            out << usage() << CouponAdminTool::usage() << AppAdminTool::usage();
            return 0;
        }
    try {
        const auto settings = settingsFrom(words);
        // The KYC tool gets the settings instead of an open storage: besides the database it needs
        // the folder of the uploaded files, which its list takes as an argument.
        if (!words.empty() && words.front() == "kyc")
            return KycAdminTool::run(settings, {words.begin() + 1, words.end()}, out, err);
        if (!words.empty() && words.front() == "withdrawals") {
            // The storage is a local here, so it stays open until the tool has returned its
            // status.
            const auto storage = api::StorageFactory::open(settings);
            return WithdrawalAdminTool::run(*storage, {words.begin() + 1, words.end()}, out, err, std::time(nullptr));
        }
        if (!words.empty() && words.front() == "coupons") {
            const auto storage = api::StorageFactory::open(settings);
            return CouponAdminTool::run(*storage, {words.begin() + 1, words.end()}, out, err, std::time(nullptr));
        }
        if (!words.empty() && words.front() == "app") {
            const auto storage = api::StorageFactory::open(settings);
            return AppAdminTool::run(*storage, {words.begin() + 1, words.end()}, out, err);
        }
        if (words.empty() || words.front() != "offers")
            throw UsageError("expected the command \"offers\", \"kyc\", \"withdrawals\", \"coupons\" or \"app\"");
        words.erase(words.begin());
        const auto storage = api::StorageFactory::open(settings);
        // Runs before the offers command is even looked at, so a list on a new database already
        // shows the starting offers, and an offer added to it joins them.
        api::TableOfferFile::seedOnFirstStart(*storage, settings);
        return offers(*storage, words, out, err);
    } catch (const UsageError& error) {
        // This handler must stay ahead of the general one below: UsageError is a std::exception
        // too and would otherwise end as status 1.
        err << "rummy-api-admin: " << error.what() << "\n(rummy-api-admin --help lists the commands)\n";
        return 2;
    } catch (const std::exception& error) {
        err << "rummy-api-admin: " << error.what() << "\n";
        return 1;
    }
}

int OfferAdminTool::offers(api::Storage& storage, const std::vector<std::string>& words, std::ostream& out,
                           std::ostream& err) {
    // An empty list gives an empty command, which matches none of the branches and reaches the
    // error at the end. So does a known command with the wrong number of words, such as remove
    // without an ID.
    const auto command = words.empty() ? std::string() : words[0];
    if (command == "list" && words.size() <= 2) {
        if (words.size() == 2 && words[1] != "--all") throw UsageError("offers list takes only --all");
        return list(storage, words.size() == 2, out);
    }
    if (command == "add") return add(storage, {words.begin() + 1, words.end()}, out, err);
    if (command == "remove" && words.size() == 2) {
        const auto id = number(words[1], "the offer id");
        if (!storage.removePreRoom(id)) {
            err << "rummy-api-admin: there is no offer " << id << " in the lobby\n";
            return 1;
        }
        out << "removed offer " << id << "\n";
        return 0;
    }
    if (command == "set-price" && words.size() == 3) {
        const auto id = number(words[1], "the offer id");
        const auto paise = price(words[2]);
        // Each offer is copied, so the new price is tried on the copy and the stored offer stays
        // as it was if the check refuses it. Removed offers are skipped and end in the same
        // message as an id that never existed.
        for (auto offer : storage.allPreRooms()) {
            if (offer.id != id || !offer.active) continue;
            offer.pricePaise = paise;
            // The whole offer is checked with the new price in place, not the amount alone.
            if (const auto problem = api::TableOfferFile::problem(offer); !problem.empty()) {
                err << "rummy-api-admin: " << problem << "\n";
                return 1;
            }
            storage.setPreRoomPrice(id, paise);
            out << "offer " << id << ": " << describe(offer) << "\n";
            return 0;
        }
        err << "rummy-api-admin: there is no offer " << id << " in the lobby\n";
        return 1;
    }
    throw UsageError(command.empty() ? "offers needs a command" : "unknown or incomplete command offers " + command);
}

int OfferAdminTool::list(api::Storage& storage, bool all, std::ostream& out) {
    for (const auto& offer : storage.allPreRooms()) {
        if (!offer.active && !all) continue;
        char id[16];
        // The width of 6 lines the ids up on the right.
        std::snprintf(id, sizeof id, "%6lld", static_cast<long long>(offer.id));
        out << id << "  " << describe(offer) << (offer.active ? "" : "  (removed)") << "\n";
    }
    return 0;
}

int OfferAdminTool::add(api::Storage& storage, const std::vector<std::string>& options, std::ostream& out,
                        std::ostream& err) {
    // Collects the options as name and value pairs, in any order. Giving one twice keeps the later
    // value.
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < options.size(); i += 2) {
        // An odd number of words leaves the last one without a value: with three words, i reaches
        // 2 and there is no word 3.
        if (i + 1 >= options.size()) throw UsageError(options[i] + " needs a value");
        given[options[i]] = options[i + 1];
    }
    // Unknown names are refused before missing ones are looked for, so a mistyped option is
    // reported under the name the operator typed.
    for (const auto& [name, value] : given)
        if (name != "--game-type" && name != "--variant" && name != "--variant-type" && name != "--seats" &&
            name != "--price")
            throw UsageError("offers add does not know " + name);
    for (const char* name : {"--game-type", "--variant", "--seats", "--price"})
        if (!given.count(name)) throw UsageError(std::string("offers add needs ") + name);
    api::PreRoom offer;
    offer.gameType = static_cast<int>(number(given["--game-type"], "--game-type"));
    offer.gameVeriant = static_cast<int>(number(given["--variant"], "--variant"));
    // The variant type is the one option that may be left out; 0 is what Points uses.
    offer.veriantType =
        given.count("--variant-type") ? static_cast<int>(number(given["--variant-type"], "--variant-type")) : 0;
    offer.maxPlayer = static_cast<int>(number(given["--seats"], "--seats"));
    offer.pricePaise = price(given["--price"]);
    if (const auto problem = api::TableOfferFile::problem(offer); !problem.empty()) {
        err << "rummy-api-admin: " << problem << "\n";
        return 1;
    }
    // Only offers still in the lobby count as duplicates, so the terms of a removed offer can be
    // added again and get a new id.
    for (const auto& other : storage.allPreRooms())
        if (other.active && other.gameType == offer.gameType && other.gameVeriant == offer.gameVeriant &&
            other.veriantType == offer.veriantType && other.maxPlayer == offer.maxPlayer &&
            other.pricePaise == offer.pricePaise) {
            err << "rummy-api-admin: offer " << other.id << " already has these terms\n";
            return 1;
        }
    // The storage picks the id, so it is known only after the offer has been stored.
    offer.id = storage.addPreRoom(offer);
    out << "added offer " << offer.id << ": " << describe(offer) << "\n";
    return 0;
}
