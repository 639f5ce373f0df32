// The "Info Messages" service.  Headless, every message is one line:
// "info: TEXT" and "warning: TEXT" on standard output, "error: LINE1 /
// LINE2" on standard error (a second line, when given, follows " / ").
#ifndef QV_HOST_MESSAGES_H
#define QV_HOST_MESSAGES_H

#include "sdk/qv_host_services.h"

InfoMessages *messages_service();

// The host's own messages go the same way.
void messages_info(const char *line1, const char *line2 = nullptr);
void messages_error(const char *line1, const char *line2 = nullptr);
void messages_warning(const char *line1, const char *line2 = nullptr);

#endif
