// The "Info Messages" service, printed headless.
#include "host/services/messages.h"

#include <cstdio>

#include "host/services/service_registry.h"

namespace {

void print(FILE *out, const char *prefix, const char *line1, const char *line2) {
    fflush(stdout);  // in order with what came before on the other stream
    if (line2)
        fprintf(out, "%s: %s / %s\n", prefix, line1 ? line1 : "", line2);
    else
        fprintf(out, "%s: %s\n", prefix, line1 ? line1 : "");
    fflush(out);
}

void QV_CALL show_info(const char *line1, const char *line2) { print(stdout, "info", line1, line2); }
// Errors go where the host's own errors go.
void QV_CALL show_error(const char *line1, const char *line2) { print(stderr, "error", line1, line2); }
void QV_CALL show_warning(const char *line1, const char *line2) { print(stdout, "warning", line1, line2); }

InfoMessages service = {show_info, show_error, show_warning};

QV_HOST_SERVICE(QV_SERVICE_INFO_MESSAGES, &service);

}  // namespace

InfoMessages *messages_service() { return &service; }

void messages_info(const char *line1, const char *line2) { show_info(line1, line2); }
void messages_error(const char *line1, const char *line2) { show_error(line1, line2); }
void messages_warning(const char *line1, const char *line2) { show_warning(line1, line2); }
