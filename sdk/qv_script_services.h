/* The records of the host services and of the command-host record that the
 * script module binds at activation.  Host and module share these layouts
 * byte for byte.  Needs only the other headers of sdk/. */
#ifndef QV_SDK_SCRIPT_SERVICES_H
#define QV_SDK_SCRIPT_SERVICES_H

#include <stdint.h>

#include "qv_host_services.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Server of the module. */
#define SCRIPT_SERVER_CLASS "CommandScript"
#define SCRIPT_SERVER_NAME "ScriptRunner"

/* The eight services, in the order they are requested. */
#define SCRIPT_SERVICE_FILE_REQUEST "Script File Request" /* 1: ScriptFileRequester */
#define SCRIPT_SERVICE_MESSAGES QV_SERVICE_INFO_MESSAGES  /* 2: InfoMessages */
#define SCRIPT_SERVICE_COMMANDS "Script Commands"         /* 3: ScriptCommandPort */
#define SCRIPT_SERVICE_SCENE "Script Scene"               /* 4: ScriptScene */
#define SCRIPT_SERVICE_PROGRESS "Script Progress"         /* 5: ScriptProgressService */
#define SCRIPT_SERVICE_IMAGES "Script Images"             /* 6: ScriptImages */
#define SCRIPT_SERVICE_INPUT "Script Input"               /* 7: ScriptInput */
#define SCRIPT_SERVICE_STATUS "Script Status"             /* 8: ScriptStatus */

/* The local record the host passes to the activation entry. */
typedef struct CommandHostRecord {
    void *context;
    const char *argumentText;                                         /* script file to run, or null */
    int32_t(QV_CALL *lookupCommand)(void *context, const char *name); /* 0: unknown */
} CommandHostRecord;
QV_SDK_SIZE(CommandHostRecord, 12);
QV_SDK_OFFSET(CommandHostRecord, context, 0);
QV_SDK_OFFSET(CommandHostRecord, argumentText, 4);
QV_SDK_OFFSET(CommandHostRecord, lookupCommand, 8);

/* 1: runs the host's file requester; above 0 when a file was chosen, which
 * is then in `name`. */
typedef int32_t(QV_CALL *ScriptFileRequester)(const char *title, const char *pattern, char *path, char *name,
                                              int32_t capacity);

/* 3: issues one host command.  `arguments` holds the arguments as text,
 * separated by spaces, texts in double quotes.  The host may write a reply
 * (numbers separated by spaces, or a message) of at most capacity-1
 * characters.  A negative result means the command failed. */
typedef struct ScriptCommandPort {
    int32_t(QV_CALL *issue)(int32_t code, const char *arguments, char *reply, int32_t capacity);
} ScriptCommandPort;
QV_SDK_SIZE(ScriptCommandPort, 4);
QV_SDK_OFFSET(ScriptCommandPort, issue, 0);

/* 4: the scene as scripts see it.  Items are counted from 0. */
typedef struct ScriptScene {
    int32_t(QV_CALL *itemCount)(void);
    int32_t(QV_CALL *itemName)(int32_t index, char *name, int32_t capacity);
    int32_t(QV_CALL *findItem)(const char *name); /* index, or -1 */
    int32_t(QV_CALL *currentFrame)(void);
    int32_t(QV_CALL *frameRange)(int32_t *first, int32_t *last);
    int32_t(QV_CALL *beginEdit)(const char *title); /* opens an edit group */
    void(QV_CALL *endEdit)(int32_t edit);           /* 7th: closes it; called when a run ends */
} ScriptScene;
QV_SDK_SIZE(ScriptScene, 28);
QV_SDK_OFFSET(ScriptScene, itemCount, 0);
QV_SDK_OFFSET(ScriptScene, itemName, 4);
QV_SDK_OFFSET(ScriptScene, findItem, 8);
QV_SDK_OFFSET(ScriptScene, currentFrame, 12);
QV_SDK_OFFSET(ScriptScene, frameRange, 16);
QV_SDK_OFFSET(ScriptScene, beginEdit, 20);
QV_SDK_OFFSET(ScriptScene, endEdit, 24);

/* A progress display; the first word is the host's, the operations take it. */
typedef struct ScriptProgress {
    void *context;
    void(QV_CALL *setTotal)(void *context, int32_t total);
    void(QV_CALL *advance)(void *context, int32_t steps);
    void(QV_CALL *setText)(void *context, const char *text);
    void(QV_CALL *close)(void *context); /* 4th operation */
} ScriptProgress;
QV_SDK_SIZE(ScriptProgress, 20);
QV_SDK_OFFSET(ScriptProgress, context, 0);
QV_SDK_OFFSET(ScriptProgress, setTotal, 4);
QV_SDK_OFFSET(ScriptProgress, advance, 8);
QV_SDK_OFFSET(ScriptProgress, setText, 12);
QV_SDK_OFFSET(ScriptProgress, close, 16);

/* 5: progress displays and the user's request to stop a running script. */
typedef struct ScriptProgressService {
    ScriptProgress *(QV_CALL *open)(const char *title);
    int32_t(QV_CALL *stopRequested)(void);
} ScriptProgressService;
QV_SDK_SIZE(ScriptProgressService, 8);
QV_SDK_OFFSET(ScriptProgressService, open, 0);
QV_SDK_OFFSET(ScriptProgressService, stopRequested, 4);

/* 6: the host's image list, counted from 0. */
typedef struct ScriptImages {
    int32_t(QV_CALL *imageCount)(void);
    int32_t(QV_CALL *imageName)(int32_t index, char *name, int32_t capacity);
} ScriptImages;
QV_SDK_SIZE(ScriptImages, 8);
QV_SDK_OFFSET(ScriptImages, imageCount, 0);
QV_SDK_OFFSET(ScriptImages, imageName, 4);

/* 7: asks the user for a line of text; above 0 when answered. */
typedef struct ScriptInput {
    int32_t(QV_CALL *ask)(const char *prompt, char *answer, int32_t capacity);
} ScriptInput;
QV_SDK_SIZE(ScriptInput, 4);
QV_SDK_OFFSET(ScriptInput, ask, 0);

/* 8: how the last run ended: 0 ran to its end, 4 stopped on an error. */
typedef struct ScriptStatus {
    void(QV_CALL *report)(int32_t status);
} ScriptStatus;
QV_SDK_SIZE(ScriptStatus, 4);
QV_SDK_OFFSET(ScriptStatus, report, 0);

#ifdef __cplusplus
}
#endif

#endif
