// qvhost: the substitute host.
#include <cstdio>
#include <exception>

#include "host/app/cli.h"
#include "host/app/interruption.h"

namespace {

// Seconds a command has to stop after an interruption before the process
// ends without it.
const int kInterruptionGraceSeconds = 5;

int run(int argc, char **argv) {
    try {
        return cli_main(argc, argv);
    } catch (const std::exception &e) {
        // Memory running out on a very large frame, most likely.
        fprintf(stderr, "qvhost: stopped: %s\n", e.what());
        return CLI_FAILED;
    }
}

}  // namespace

int main(int argc, char **argv) {
    interruption_install(kInterruptionGraceSeconds);
    int status = run(argc, argv);
    interruption_command_ended();
    return status;
}
