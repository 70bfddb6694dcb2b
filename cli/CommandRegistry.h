#pragma once

#include <string>
#include <vector>

// Each zorvani-cli command lives in a file of its own and registers itself here,
// so that adding a command touches no other file.
namespace cli {

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string name;
    std::string usage;    // one line, for example "probe FILE..."
    std::string summary;  // one line
    CommandFunction run;
};

std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string usage, std::string summary,
                        CommandFunction run) {
        Commands().push_back({std::move(name), std::move(usage), std::move(summary), run});
    }
};

}  // namespace cli
