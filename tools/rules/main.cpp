/*
 * The command line picks one of two modes, and the chosen RulesTool loop then reads standard input
 * to its end. Without arguments the written groups are judged; with --best and a wild rank the
 * best arrangements are printed. The loop's result becomes the exit status, while a wrong command
 * line ends with 2 before any hand is read.
 */
#include <cstdint>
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
                         "       rummy-rules --best WILD < HANDS\n"
                         "\n"
                         "Reads hands from standard input, one a line, and prints each group's verdict and the\n"
                         "hand's points, as the player's app would show them: \"TYPE:points ... = total\", or\n"
                         "\"error: \" and the reason. A card is a rank (A, 2..10, J, Q, K) and a suit (D, H, C, S),\n"
                         "or PJ for a printed joker; a trailing \"*\" marks a joker of the deal; spaces separate\n"
                         "the cards and \"|\" the groups, e.g.  echo 'QH KH AH | 7S 7H 7D' | rummy-rules\n"
                         "Exits 0, or 1 when any line could not be read.\n"
                         "  --best WILD  print instead the best arrangement of each hand's cards (up to 14; the\n"
                         "               groups written are ignored) when WILD (1..13, A, J, Q or K) is the wild\n"
                         "               rank: \"TYPE cards | ... | OUT cards = points\", and \", declarable\" when\n"
                         "               it can be declared. The jokers are the printed jokers and the cards of\n"
                         "               the wild rank (a \"*\" in the input changes nothing); with 14 cards, 13\n"
                         "               declared and one left count as declarable.\n"
                         "  --help, -h   print this and exit\n";
            return 0;
        }
        if (argument == "--best") {
            // The count of 3 is the program name, --best and the rank. A missing rank, an extra
            // argument and an unreadable rank all end as 0, which is never a valid rank, so one
            // message covers them.
            const std::int32_t wild = argc == 3 ? RulesTool::parseRank(argv[2]) : 0;
            if (wild == 0) {
                std::cerr << "rummy-rules: --best takes one wild rank, 1..13, A, J, Q or K (rummy-rules --help)\n";
                return 2;
            }
            // This has to come before the first read or write on the standard streams, since its
            // effect after that is up to the implementation. It drops the coupling with C stdio,
            // so printf and the like should not be mixed into the output afterwards.
            std::ios::sync_with_stdio(false);
            return RulesTool::runBest(std::cin, std::cout, wild);
        }
        std::cerr << "rummy-rules: it takes no arguments, only hands on standard input, not \"" << argument
                  << "\" (rummy-rules --help shows the format)\n";
        // Status 2 keeps a usage mistake apart from 1, which means that some hand could not be
        // read.
        return 2;
    }
    std::ios::sync_with_stdio(false);
    return RulesTool::run(std::cin, std::cout);
}
