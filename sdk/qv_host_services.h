/* Host services a plug-in commonly looks up by name through GlobalLookup,
 * besides "QVPanelServices" (qv_panels.h).  Self-contained. */
#ifndef QV_SDK_HOST_SERVICES_H
#define QV_SDK_HOST_SERVICES_H

#include "qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QV_INFO_MESSAGES "Info Messages" /* -> InfoMessages */

/* A message operation: a first line and an optional (possibly null) second. */
typedef void(QV_CALL *InfoMessageFn)(const char *line1, const char *line2);

/* "Info Messages": the host shows information, errors and warnings. */
typedef struct InfoMessages {
    InfoMessageFn showInfo;
    InfoMessageFn showError; /* a two-line error */
    InfoMessageFn showWarning;
} InfoMessages;

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(InfoMessages, 12);

#endif
