#include <iostream>
#include <string_view>

#include "tools/rules/RulesTool.h"

// rummy-rules: reads hands from standard input, one per line, and prints the verdict of every group
// and the hand's points, as the player's app would show them.
int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") {
            std::cout << "usage: rummy-rules < HANDS\n"
                         "\n"
                         "Reads hands from standard input, one a line, and prints each group's verdict and the\n"
                         "hand's points, as the player's app would show them: \"TYPE:points ... = total\", or\n"
                         "\"error: \" and the reason. A card is a rank (A, 2..10, J, Q, K) and a suit (D, H, C, S),\n"
                         "or PJ for a printed joker; a trailing \"*\" marks a joker of the deal; spaces separate\n"
                         "the cards and \"|\" the groups, e.g.  echo 'QH KH AH | 7S 7H 7D' | rummy-rules\n"
                         "Exits 0, or 1 when any line could not be read.\n"
                         "  --help, -h  print this and exit\n";
            return 0;
        }
        std::cerr << "rummy-rules: it takes no arguments, only hands on standard input, not \"" << argument
                  << "\" (rummy-rules --help shows the format)\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    return RulesTool::run(std::cin, std::cout);
}
