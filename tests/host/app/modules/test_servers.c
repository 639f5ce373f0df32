/* A test module with servers for the host's lookup and filter binding:
 *   ("Global", "Test Service")    stores a record that names the request
 *                                 and the "Info Messages" it looked up
 *   ("Global", "Test Refusal")    fails with ACT_UNAVAILABLE
 *   ("ImageFilterHandler", "Test Broken Filter")  fails with ACT_VERSION */
#include "frame/module.h"

typedef struct TestServiceRecord {
    const char *requestedName;
    int32_t version;
    void *messages;
} TestServiceRecord;

static TestServiceRecord record;

static int32_t QV_CALL activate_service(int32_t version, GlobalLookup lookup, void *local) {
    GlobalRequest *request = (GlobalRequest *)local;
    record.requestedName = request->requestedName;
    record.version = version;
    record.messages = lookup("Info Messages", 0);
    request->result = &record;
    return ACT_OK;
}

static int32_t QV_CALL activate_refusal(int32_t version, GlobalLookup lookup, void *local) {
    (void)version, (void)lookup;
    ((GlobalRequest *)local)->result = &record;
    return ACT_UNAVAILABLE;
}

static int32_t QV_CALL activate_broken_filter(int32_t version, GlobalLookup lookup, void *local) {
    (void)version, (void)lookup, (void)local;
    return ACT_VERSION;
}

static const ServerEntry servers[] = {
    {"Global", "Test Service", activate_service},
    {"Global", "Test Refusal", activate_refusal},
    {"ImageFilterHandler", "Test Broken Filter", activate_broken_filter},
    {0, 0, 0},
};
QV_DECLARE_MODULE(servers);
