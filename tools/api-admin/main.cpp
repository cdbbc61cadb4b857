// rummy-api-admin: the operator's command line for the web API server's database; --help lists the commands.
#include <iostream>
#include <string>
#include <vector>

#include "tools/api-admin/OfferAdminTool.h"

int main(int argc, char** argv) {
    return OfferAdminTool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
