// rummy-app: the player's app. See AppOptions.h for the command line.
#include <iostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/RummyApp.h"

// Exits with 2 for a command line that cannot be parsed, 1 when the app throws, 0 after printing
// help, and otherwise with what run() returns.
int main(int argc, char** argv) {
    AppOptions options;
    try {
        options = AppOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "rummy-app: " << error.what() << "\n" << AppOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppOptions::usage();
        return 0;
    }
    try {
        // Constructed inside the try, so a failure during construction is reported too.
        RummyApp app(std::move(options));
        return app.run();
    } catch (const std::exception& error) {
        std::cerr << "rummy-app: " << error.what() << "\n";
        return 1;
    }
}
