/*
 * Runs the command named by the first argument, looked up in the registry that Commands returns,
 * with the remaining arguments, and returns its exit code. No argument, a help word or an unknown
 * name prints the command list sorted by name instead.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "PrintPath.h"

namespace cli {
// A function-local static is built on first use, whichever file calls Commands first.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace cli

namespace {

void PrintHelp() {
    std::printf(
        "zorvani-cli: probe, cut, join, play and verify media files from a "
        "terminal.\n\nCommands:\n");
    // A copy, so sorting for display leaves the registry's order alone.
    auto commands = cli::Commands();
    std::sort(commands.begin(), commands.end(),
              [](const cli::Command& a, const cli::Command& b) { return a.name < b.name; });
    // Usage lines differ a lot in length: the summary goes on its own line.
    for (const auto& c : commands)
        std::printf("  zorvani-cli %s\n      %s\n", c.usage.c_str(), c.summary.c_str());
    std::printf("  zorvani-cli --help\n      show this list\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        // No argument at all is a usage error and exits 2; asking for help exits 0.
        return args.empty() ? 2 : 0;
    }
    for (const auto& command : cli::Commands()) {
        if (command.name == args[0]) return command.run({args.begin() + 1, args.end()});
    }
    std::fprintf(stderr, "zorvani-cli: unknown command '%s'\n\n",
                 cli::PrintablePath(args[0]).c_str());
    PrintHelp();
    return 2;
}
