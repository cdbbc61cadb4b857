// rummy-api-admin: the operator's command line for the web API server's database; --help lists the commands.
#include <sys/stat.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/api-admin/OfferAdminTool.h"

int main(int argc, char** argv) {
    // A database it makes is its user's alone, as the server's are.
    umask(077);
    return OfferAdminTool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
