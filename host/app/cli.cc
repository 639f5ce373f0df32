// The command line of qvhost.
#include "host/app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "host/app/interruption.h"
#include "host/services/service_registry.h"

namespace {

// Reads a qvhost command line, picks a subcommand from a table and returns its exit status.
// Subcommands enter the table through cli_register, called by SubcommandDeclaration objects during
// static initialisation, so the table is a local static that exists from its first use, whatever
// the order of the units. cli_main takes the global options up to the first word without a dash,
// then hands that word and the rest to the matching run function. The parsing helpers serve the
// subcommands' own argument loops.
std::vector<Subcommand> &table() {
    static std::vector<Subcommand> commands;
    return commands;
}

const char *const kGlobalOptions =
    "global options (before the command):\n"
    "  --trace-lookups   print every service lookup and activation with its result\n"
    "  --module FILE     load this module (repeatable); without it, every *.p file\n"
    "                    next to qvhost.exe is loaded\n"
    "  --help            this text\n";

void print_help(FILE *out) {
    fprintf(out, "usage: qvhost [--trace-lookups] [--module FILE]... COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Subcommand &c : cli_subcommands()) {
        fprintf(out, "  %s %s\n", c.name, c.arguments);
        fprintf(out, "      %s\n", c.summary);
    }
    fprintf(out, "\n%s", kGlobalOptions);
    fprintf(out,
            "\nqvhost COMMAND --help tells more of one command.  Exit status: 0 done, 1 failed, 2 wrong "
            "arguments,\n130 interrupted (Ctrl-C).\n");
}

void print_command_help(const Subcommand &c) {
    printf("usage: qvhost [--trace-lookups] [--module FILE]... %s %s\n\n%s\n\n%s", c.name, c.arguments,
           c.summary, kGlobalOptions);
    printf("\nexit status: 0 done, 1 failed, 2 wrong arguments, 130 interrupted (Ctrl-C)\n");
}

bool asks_for_help(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) return true;
    return false;
}

}  // namespace

// from_chars takes no leading blanks and no plus sign, and reports overflow as an error. "12x"
// stops at the x and is refused, but out already holds 12 by then, so out counts only after true.
bool cli_parse_int(const char *text, int &out) {
    const char *end = text + strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && r.ptr != text;
}

void cli_register(const Subcommand &command) {
    auto &commands = table();
    commands.push_back(command);
    // Sorted after each addition, so the help lists commands in strcmp order whatever order the
    // units registered in. An addition can move the elements, so a reference taken from
    // cli_subcommands does not outlast a later cli_register.
    std::sort(commands.begin(), commands.end(),
              [](const Subcommand &a, const Subcommand &b) { return strcmp(a.name, b.name) < 0; });
}

const std::vector<Subcommand> &cli_subcommands() { return table(); }

int cli_usage_error(const char *command, const std::string &message) {
    fprintf(stderr, "qvhost%s%s: %s\n(see qvhost --help)\n", command ? " " : "", command ? command : "",
            message.c_str());
    return CLI_USAGE;
}

const char *cli_option_value(const char *command, int argc, char **argv, int &i) {
    if (i + 1 >= argc) {
        cli_usage_error(command, std::string(argv[i]) + " needs a value");
        return nullptr;
    }
    // Leaves i on the value, so the caller's ++i goes on to the next option and the option itself
    // is at argv[i - 1].
    return argv[++i];
}

namespace {

// "A-B" or "A" as two numbers, in either order.
bool parse_range_numbers(const std::string &text, int &first, int &last) {
    // The dash after the first character separates, so "-3--1" is -3 to -1.
    size_t dash = text.find('-', 1);
    // A lone number, such as "7" or "-7", whose leading dash the search skips. Empty text also
    // comes here and is refused by cli_parse_int.
    if (dash == std::string::npos) {
        if (!cli_parse_int(text.c_str(), first)) return false;
        last = first;
        return true;
    }
    return cli_parse_int(text.substr(0, dash).c_str(), first) &&
           cli_parse_int(text.substr(dash + 1).c_str(), last);
}

}  // namespace

bool cli_parse_range(const std::string &text, int &first, int &last) {
    return parse_range_numbers(text, first, last) && first <= last;
}

std::string cli_range_error(const std::string &text) {
    int first = 0, last = 0;
    // Succeeds only for a reversed range, since cli_parse_range has already refused the text:
    // "5-3" gives first 5 and last 3, and the message suggests 3-5.
    if (parse_range_numbers(text, first, last))
        return "--frames " + text + " ends before it starts: give the first frame first, as in " +
               std::to_string(last) + "-" + std::to_string(first);
    return "--frames takes A-B or A, not \"" + text + "\"";
}

int cli_main(int argc, char **argv) {
    CliContext cli;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            print_help(stdout);
            return CLI_OK;
        } else if (!strcmp(argv[i], "--trace-lookups")) {
            cli.traceLookups = true;
        } else if (!strcmp(argv[i], "--module")) {
            const char *value = cli_option_value(nullptr, argc, argv, i);
            if (!value) return CLI_USAGE;
            cli.modules.push_back(value);
        } else {
            return cli_usage_error(nullptr, std::string("unknown option ") + argv[i]);
        }
    }
    if (i >= argc) return cli_usage_error(nullptr, "no command given");
    if (!strcmp(argv[i], "help")) {
        print_help(stdout);
        return CLI_OK;
    }
    for (const Subcommand &c : cli_subcommands())
        if (!strcmp(c.name, argv[i])) {
            // "qvhost COMMAND --help", the option anywhere among its arguments.
            if (asks_for_help(argc - i, argv + i)) {
                print_command_help(c);
                return CLI_OK;
            }
            service_registry_set_trace(cli.traceLookups);
            // For "qvhost --trace-lookups render --scene s", i is 2 here, so the command gets argc
            // 3 and its own name as argv[0].
            int status = c.run(cli, argc - i, argv + i);
            service_registry_set_trace(false);
            // Whatever the command made of it, an interrupted command failed.
            if (interruption_requested() && status != CLI_INTERRUPTED) status = interruption_report(c.name);
            return status;
        }
    return cli_usage_error(nullptr, std::string("unknown command \"") + argv[i] + "\"");
}
