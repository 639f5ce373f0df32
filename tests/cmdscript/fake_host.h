// A host for the script module's activation: answers the eight services
// and the 63 commands, keeps a small scene the commands change, and logs
// everything it is asked.
#ifndef QV_TESTS_CMDSCRIPT_FAKE_HOST_H
#define QV_TESTS_CMDSCRIPT_FAKE_HOST_H

#include <set>
#include <string>
#include <vector>

#include "sdk/qv_script_services.h"

struct FakeHost {
    std::vector<std::string> log;    // commands, messages, service calls
    std::vector<std::string> items;  // names of the scene's items
    std::set<std::string> missingServices;
    std::string missingCommand;   // answered with code 0
    std::string requesterAnswer;  // the file the requester "chooses"; empty: cancel
    std::string requesterStart;   // the starting path it was given
    int requesterCalls = 0;
    int stopAfterChecks = -1;  // stopRequested answers yes after this many checks
    CommandHostRecord record;

    FakeHost();
    ~FakeHost();
    int32_t activate(int32_t version, const char *argument);
    std::string messages(char kind) const;      // 'I', 'E', 'W' lines joined by "|"
    std::vector<std::string> commands() const;  // the "Name args" lines
};

// The fake host's GlobalLookup.
void *QV_CALL fakeHostLookup(const char *name, int32_t mode);

#endif
