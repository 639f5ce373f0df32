/* The file requester's buffers and the call of the host's service. */
#include "panels/file_requester.h"

#include <cstring>

#include "panels/value_text.h"
#include "sdk/qv_host_services.h"

namespace {

char directoryBuffer[FILE_REQUESTER_BUFFER];
char fileNameBuffer[FILE_REQUESTER_BUFFER];
char resultBuffer[FILE_REQUESTER_BUFFER];

}  // namespace

const char *fileNamePart(const char *name) {
    const char *backslash = std::strrchr(name, '\\');
    if (backslash) return backslash + 1;
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

void prepareFileRequester(const char *currentName) {
    if (!currentName) currentName = "";
    copyBoundedText(directoryBuffer, FILE_REQUESTER_BUFFER, currentName);
    // The separator before the name's file-name part ends the directory;
    // past the buffer's end the cut name stays as it is.
    size_t start = (size_t)(fileNamePart(currentName) - currentName);
    if (start > 0 && start - 1 < FILE_REQUESTER_BUFFER - 1) directoryBuffer[start - 1] = '\0';
    copyBoundedText(fileNameBuffer, FILE_REQUESTER_BUFFER, fileNamePart(currentName));
    copyBoundedText(resultBuffer, FILE_REQUESTER_BUFFER, "*.*");
}

const char *runFileRequester(GlobalLookup hostLookup, const char *title, const char *currentName) {
    prepareFileRequester(currentName);
    FileRequestFn request = hostLookup ? (FileRequestFn)hostLookup(QV_SERVICE_FILE_REQUEST, 0) : nullptr;
    if (!request) return nullptr;
    int32_t chosen =
        request(title, fileNameBuffer, directoryBuffer, resultBuffer, FILE_REQUESTER_RESULT_SIZE);
    resultBuffer[FILE_REQUESTER_BUFFER - 1] = '\0';  // whatever the host wrote, the name ends here
    return chosen > 0 ? resultBuffer : nullptr;
}

const char *fileRequesterDirectory(void) { return directoryBuffer; }
const char *fileRequesterFileName(void) { return fileNameBuffer; }
const char *fileRequesterResult(void) { return resultBuffer; }
