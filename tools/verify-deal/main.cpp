/*
 * Reads the whole command line, then checks the inputs in order and exits with the worst status
 * among them. Since options are settled first, --fee-percent also applies to files named before
 * it, and a bad argument stops the run before any input is opened. Each input is a separate
 * verifyInput call with its own set of games, so deals and a summary spread over two files are not
 * recounted together.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tools/verify-deal/VerifyDealTool.h"

namespace {

void printUsage() {
    std::cout << "usage: rummy-verify-deal [FILE...]\n"
                 "\n"
                 "Checks deal records as the room server writes them: that the seed's SHA-256 is the\n"
                 "commitment the table announced, that every card dealt, cut, turned up and drawn from the\n"
                 "closed deck is the next card of the deck the seed orders (reshuffles included), that open\n"
                 "draws take the card last discarded, that no card is in two places, and that the result's\n"
                 "points agree with a recount of the final groups and its paise add up to minus the fee.\n"
                 "A FILE holds one record or one record a line; without FILE, or with \"-\", standard input.\n"
                 "Prints \"ok DEALID\" for a record that holds up, otherwise \"error: \" lines naming the move.\n"
                 "Then every Pool or Deals game among the records is recounted from its deals alone: the\n"
                 "running scores, eliminations, rejoins, Deals chips, the winner or the split, the prizes and\n"
                 "the fee, against each row's \"score\" and \"status\" and the game's summary (\"kind\": \"game\")\n"
                 "when the input holds it; \"ok game GAMEID\" or \"error: \" lines.\n"
                 "Exits 0 when every record holds up, 1 when one has a fault, 2 when input is not a record.\n"
                 "  --fee-percent N  the table's fee setting: each game's fee must be N% of its entries\n"
                 "  --help, -h       print this and exit\n";
}

}  // namespace

// rummy-verify-deal: anyone holding a deal record can check that the deal was the one its seed fixed.
int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    VerifyDealTool::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Arguments are handled in order, so an earlier bad one still exits with 2 before help is
        // reached.
        if (argument == "--help" || argument == "-h") {
            printUsage();
            return 0;
        }
        if (argument == "--fee-percent") {
            // Takes the next argument whatever it looks like, so "--fee-percent --help" is refused
            // as a bad value.
            const std::string value = i + 1 < argc ? argv[++i] : "";
            // The length and digit tests come before std::stoi, which therefore cannot throw:
            // "007" gives 7, "-5" fails on its sign and "101" on the limit.
            if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(value) > 100) {
                std::cerr << "rummy-verify-deal: --fee-percent takes a whole number from 0 to 100\n";
                return 2;
            }
            options.feePercent = std::stoi(value);
            continue;
        }
        // A lone "-" is one character long, so it passes on as an input and means standard input.
        if (argument.size() > 1 && argument.front() == '-') {
            std::cerr << "rummy-verify-deal: unknown option \"" << argument
                      << "\" (rummy-verify-deal --help shows the usage)\n";
            return 2;
        }
        inputs.push_back(argument);
    }
    if (inputs.empty()) inputs.push_back("-");
    // Has to come before the first use of std::cin or std::cout; the paths above that print also
    // return.
    std::ios::sync_with_stdio(false);
    int status = 0;
    // A failing input does not stop the later ones: statuses 0, 2 and 1 end as 2.
    for (const std::string& input : inputs)
        status = std::max(status, VerifyDealTool::verifyInput(input, std::cin, options, std::cout));
    std::cout.flush();
    return status;
}
