// The interruption flag, shared by the console handler and the work.
#include "host/app/interruption.h"

#include <atomic>
#include <cstdio>

#include "host/app/cli.h"

namespace {

std::atomic<bool> requested{false};

}  // namespace

void interruption_request() { requested = true; }
void interruption_clear() { requested = false; }
bool interruption_requested() { return requested; }

int interruption_report(const char *command) {
    fflush(stdout);
    fprintf(stderr, "qvhost %s: interrupted\n", command);
    return CLI_INTERRUPTED;
}
