// qvhost: the substitute host.
#include <cstdio>
#include <exception>

#include "host/app/cli.h"

int main(int argc, char **argv) {
    try {
        return cli_main(argc, argv);
    } catch (const std::exception &e) {
        // Memory running out on a very large frame, most likely.
        fprintf(stderr, "qvhost: stopped: %s\n", e.what());
        return CLI_FAILED;
    }
}
