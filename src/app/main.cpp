/*
 * Turns the arguments into an exit code: 2 with the usage on stderr for a bad command line, 0 for
 * help, otherwise RunApp's result.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = torqly::ParseCommandLine(args, error);
    if (!cl) {
        std::fprintf(stderr, "torqly: %s\n%s", error.c_str(), torqly::CommandLineHelp());
        return 2;
    }
    if (cl->help) {
        std::fputs(torqly::CommandLineHelp(), stdout);
        return 0;
    }
    return torqly::RunApp(*cl);
}
