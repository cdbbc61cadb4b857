#include <iostream>

#include "tools/rules/RulesTool.h"

// rummy-rules: reads hands from standard input, one per line, and prints the verdict of every group
// and the hand's points, as the player's app would show them.
int main() {
    std::ios::sync_with_stdio(false);
    return RulesTool::run(std::cin, std::cout);
}
