/*
 * Hands the parsed command line to RunGame and returns its result as the exit code; a parse error
 * goes to stderr, and help to stdout, without starting the game.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/core/Printable.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    netful::CommandLine flags;
    std::string error;
    if (!netful::ParseCommandLine(args, flags, error)) {
        std::fprintf(stderr, "netful: %s\n", netful::Printable(error).c_str());
        return netful::kExitUsage;
    }
    if (flags.help) {
        std::fputs(netful::Usage().c_str(), stdout);
        return netful::kExitOk;
    }
    return netful::RunGame(flags);
}
