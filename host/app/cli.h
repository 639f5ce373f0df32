// The command line of qvhost: global options, then a subcommand from a
// table that any unit can add to by declaring, at file scope,
//     static int run_thing(const CliContext &cli, int argc, char **argv);
//     QV_HOST_SUBCOMMAND(thing, "thing", "--file F [--fast]", "does the thing", run_thing);
// A subcommand gets its own arguments (argv[0] is its name) and returns the
// exit status: CLI_OK, CLI_FAILED, CLI_USAGE after cli_usage_error, or
// CLI_INTERRUPTED after an interruption (host/app/interruption.h).
#ifndef QV_HOST_CLI_H
#define QV_HOST_CLI_H

#include <string>
#include <vector>

// 130 is what shells report for a program that Ctrl-C ended.
enum { CLI_OK = 0, CLI_FAILED = 1, CLI_USAGE = 2, CLI_INTERRUPTED = 130 };

// What the global options asked for.
struct CliContext {
    bool traceLookups = false;
    std::vector<std::string> modules;  // --module FILE, in order; empty: the default set
};

using SubcommandRun = int (*)(const CliContext &cli, int argc, char **argv);

struct Subcommand {
    const char *name;
    const char *arguments;  // for --help
    const char *summary;
    SubcommandRun run;
};

void cli_register(const Subcommand &command);
const std::vector<Subcommand> &cli_subcommands();  // sorted by name

// Runs a whole command line; argv[0] is the program.
int cli_main(int argc, char **argv);

// Prints "qvhost COMMAND: MESSAGE" and a pointer to --help on standard
// error, and returns CLI_USAGE.
int cli_usage_error(const char *command, const std::string &message);

// Small helpers for subcommands' argument loops: the value after option i
// (advancing i), or null after a usage error has been printed.
const char *cli_option_value(const char *command, int argc, char **argv, int &i);
// "A-B" or "A" as a frame range, A not after B.
bool cli_parse_range(const std::string &text, int &first, int &last);
// A whole decimal number filling all of `text`; false otherwise.
bool cli_parse_int(const char *text, int &out);
// Why cli_parse_range refused `text`, for a usage error.
std::string cli_range_error(const std::string &text);

struct SubcommandDeclaration {
    explicit SubcommandDeclaration(const Subcommand &command) { cli_register(command); }
};
#define QV_HOST_SUBCOMMAND(id, name, arguments, summary, run) \
    static const SubcommandDeclaration qv_host_subcommand_##id(Subcommand{name, arguments, summary, run})

#endif
