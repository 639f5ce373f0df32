// The "Info Messages" service, printed headless.
#include "host/services/messages.h"

#include <cstdio>

#include "host/services/service_registry.h"

namespace {

void print(const char *prefix, const char *line1, const char *line2) {
    if (line2)
        printf("%s: %s / %s\n", prefix, line1 ? line1 : "", line2);
    else
        printf("%s: %s\n", prefix, line1 ? line1 : "");
    fflush(stdout);
}

void QV_CALL show_info(const char *line1, const char *line2) { print("info", line1, line2); }
void QV_CALL show_error(const char *line1, const char *line2) { print("error", line1, line2); }
void QV_CALL show_warning(const char *line1, const char *line2) { print("warning", line1, line2); }

InfoMessages service = {show_info, show_error, show_warning};

QV_HOST_SERVICE(QV_SERVICE_INFO_MESSAGES, &service);

}  // namespace

InfoMessages *messages_service() { return &service; }

void messages_info(const char *line1, const char *line2) { show_info(line1, line2); }
void messages_error(const char *line1, const char *line2) { show_error(line1, line2); }
void messages_warning(const char *line1, const char *line2) { show_warning(line1, line2); }
