// Module loading, `qvhost modules`, the command line, and lookups answered
// by loaded modules' Global servers (under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "host/app/cli.h"
#include "host/app/module_loader.h"
#include "host/app/session.h"
#include "host/model/scene_file.h"
#include "host/services/filter_host.h"
#include "host/services/messages.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"
#include "tests/support/host_test_util.h"

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace {

// Mirrors the record of test_servers.c.
struct TestServiceRecord {
    // The fields must keep the order and types of the C record, since a lookup's pointer is cast
    // to this struct and read through it.
    const char *requestedName;
    int32_t version;
    void *messages;
};

}  // namespace

TEST(ModuleLoader, GoodModulesLoadAndBadOnesSayWhy) {
    // Plain text in place of a library, which makes the system's loader itself refuse it with
    // error 193.
    write_file("testmods/garbage.p", "this is not a library");
    struct Case {
        const char *path;
        const char *error;  // null: loads
        // Rows before the end row; test_servers.p has four rows in its table and counts 3. Read
        // only for modules that load.
        size_t servers;
    } cases[] = {
        {"specbuf.p", nullptr, 2},
        {"testmods/empty_table.p", nullptr, 0},
        {"testmods/test_servers.p", nullptr, 3},
        {"testmods/bad_magic.p", "wrong magic 0x19941204 (expected 0x04121994)", 0},
        {"testmods/bad_version.p", "unsupported format version 3 (expected 2)", 0},
        {"testmods/bad_machine.p", "wrong machine code 0x00008664 (expected 0x00000300)", 0},
        {"testmods/endless_table.p", "the server table does not end within 1024 rows", 0},
        {"testmods/no_export.p", "no _mod_descrip export", 0},
        {"testmods/missing.p", "cannot load: there is no such file (error 126)", 0},
        {"Q:\\testmods\\missing.p", "cannot load: there is no such file (error 126)", 0},
        {"testmods/garbage.p", "cannot load: the file is not a 32-bit Windows library (error 193)", 0},
        {"testmods", "cannot load: it is a folder, not a module file; name the .p file itself", 0},
    };
    for (const Case &c : cases) {
        LoadedModule m;
        std::string error;
        bool ok = module_load(c.path, m, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << c.path << ": " << error;
            EXPECT_EQ(m.servers.size(), c.servers) << c.path;
            EXPECT_EQ(m.startupResult, 4u) << c.path;
            module_unload(m);
            EXPECT_EQ(m.handle, nullptr);
        } else {
            EXPECT_FALSE(ok) << c.path;
            // rfind from position 0 can match only at the start, so this tests for a prefix: the
            // message may go on after the expected text.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.path << ": " << error;
            // GetModuleHandleA gives null for a library that is not in the process. Some of these
            // modules must be mapped before their header can be read, so refusing one has to free
            // it again.
            EXPECT_EQ(GetModuleHandleA(c.path), nullptr) << c.path << " stays loaded after failing";
        }
    }
}

TEST(ModuleLoader, SpecbufOffersItsTwoServersInOrder) {
    LoadedModule m;
    std::string error;
    ASSERT_TRUE(module_load("specbuf.p", m, error)) << error;
    ASSERT_EQ(m.servers.size(), 2u);
    EXPECT_STREQ(m.servers[0]->serverClass, "ImageFilterHandler");
    EXPECT_STREQ(m.servers[0]->serverName, "SpecialBuffer");
    EXPECT_STREQ(m.servers[1]->serverClass, "ImageFilterInterface");
    EXPECT_STREQ(m.servers[1]->serverName, "SpecialBuffer");
    EXPECT_EQ(m.header->magic, QV_MODULE_MAGIC);
    // The rows and the header are read through pointers, so the unload comes after the last check.
    module_unload(m);
}

TEST(ModuleLoader, ABareNameIsTheFileInTheWorkingDirectory) {
    // kernel32.dll is on the library search path but not in the working
    // directory, so it must not be found.
    LoadedModule m;
    std::string error;
    EXPECT_FALSE(module_load("kernel32.dll", m, error));
    EXPECT_EQ(error.rfind("cannot load: ", 0), 0u) << error;
}

TEST(ModulesCommand, PrintsHeadersAndServersAndGoesOnPastBadModules) {
    // The bad module stands between two good ones, so the output shows that the command went on
    // past it. The bad one appears in standard error only.
    CliRun r = run_cli({"modules", "specbuf.p", "testmods/bad_magic.p", "testmods/empty_table.p"});
    EXPECT_EQ(r.status, CLI_FAILED) << "a module failed";
    EXPECT_EQ(r.out,
              "specbuf.p\n"
              "  magic 0x04121994, format version 2, machine code 0x300, startup returned 4\n"
              "  server 1: class \"ImageFilterHandler\", name \"SpecialBuffer\"\n"
              "  server 2: class \"ImageFilterInterface\", name \"SpecialBuffer\"\n"
              "  2 servers\n"
              "testmods/empty_table.p\n"
              "  magic 0x04121994, format version 2, machine code 0x300, startup returned 4\n"
              "  0 servers\n");
    EXPECT_EQ(r.err, "qvhost: module testmods/bad_magic.p: wrong magic 0x19941204 (expected 0x04121994)\n");
    EXPECT_EQ(run_cli({"modules", "specbuf.p"}).status, CLI_OK);
}

TEST(CommandLine, HelpListsEverySubcommandAndWrongArgumentsFailClearly) {
    CliRun help = run_cli({"--help"});
    EXPECT_EQ(help.status, CLI_OK);
    for (const Subcommand &c : cli_subcommands())
        EXPECT_NE(help.out.find(std::string("  ") + c.name + " " + c.arguments + "\n"), std::string::npos)
            << c.name << " missing from:\n"
            << help.out;
    EXPECT_NE(help.out.find("render --scene FILE [--frames A-B] [--out DIR] [--save FILE]"),
              std::string::npos);
    EXPECT_NE(help.out.find("--trace-lookups"), std::string::npos);
    std::string scenePath = fresh_dir("cli_cases") + "/empty.scene", error;
    // An empty scene that does load, for the case where the output directory has to be what fails.
    ASSERT_TRUE(scene_save(scenePath, Scene(), error)) << error;
    // The scene x is not created here: the cases that name it expect CLI_USAGE, so wrong arguments
    // must be found before the scene is opened. In "-1--4" the first dash is a sign, the second
    // separates and the third is a sign again, giving -1 to -4, which is refused with the order
    // turned round.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *error;
    } cases[] = {
        {{}, CLI_USAGE, "qvhost: no command given"},
        {{"paint"}, CLI_USAGE, "qvhost: unknown command \"paint\""},
        {{"--colour"}, CLI_USAGE, "qvhost: unknown option --colour"},
        {{"--module"}, CLI_USAGE, "qvhost: --module needs a value"},
        {{"modules"}, CLI_USAGE, "qvhost modules: name at least one module file"},
        {{"render"}, CLI_USAGE, "qvhost render: --scene FILE is required"},
        {{"render", "--scene"}, CLI_USAGE, "qvhost render: --scene needs a value"},
        {{"render", "--scene", "x", "--fast"}, CLI_USAGE, "qvhost render: unknown argument --fast"},
        {{"render", "--scene", "x", "--frames", "5-2"},
         CLI_USAGE,
         "--frames 5-2 ends before it starts: give the first frame first, as in 2-5"},
        {{"demo", "--scene", "x", "--out", "y", "--frames", "-1--4"},
         CLI_USAGE,
         "--frames -1--4 ends before it starts: give the first frame first, as in -4--1"},
        {{"render", "--scene", "x", "--frames", "a"}, CLI_USAGE, "--frames takes A-B or A"},
        {{"render", "--scene", "testmods/none.scene"}, CLI_FAILED, "qvhost render: cannot open scene file"},
        {{"render", "--scene", scenePath, "--out", "Q:\\out"},
         CLI_FAILED,
         "qvhost render: cannot create the output directory Q:\\out: the drive Q: does not exist\n"},
        {{"demo", "--scene", "x"}, CLI_USAGE, "qvhost demo: --scene FILE and --out DIR are required"},
        // Servers whose activation needs a local record that run-plugin has not.
        {{"run-plugin", "specbuf.p", "--server", "ImageFilterHandler", "SpecialBuffer"},
         CLI_USAGE,
         "qvhost run-plugin: cannot run a server of class \"ImageFilterHandler\""},
        {{"run-plugin", "cmdscript.p", "--server", "CommandScript", "ScriptRunner"},
         CLI_USAGE,
         "qvhost run-plugin: cannot run a server of class \"CommandScript\""},
    };
    for (const Case &c : cases) {
        CliRun r = run_cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << "got: " << r.err;
    }
}

TEST(CommandLine, FrameRanges) {
    // first and last are compared only where ok is true; the zeros in the refused rows are
    // fillers. "99999999999" is beyond a 32-bit int and must be refused, not wrapped.
    struct Case {
        const char *text;
        bool ok;
        int first, last;
    } cases[] = {{"1-24", true, 1, 24}, {"7", true, 7, 7},           {"-3--1", true, -3, -1},
                 {"-2-2", true, -2, 2}, {"5-5", true, 5, 5},         {"2-1", false, 0, 0},
                 {"1-", false, 0, 0},   {"-", false, 0, 0},          {"1-2-3", false, 0, 0},
                 {"", false, 0, 0},     {"99999999999", false, 0, 0}};
    for (const Case &c : cases) {
        int first = 0, last = 0;
        EXPECT_EQ(cli_parse_range(c.text, first, last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

TEST(Session, GlobalServersOfLoadedModulesAnswerLookups) {
    CliContext cli;
    // The second module is refused, and the session must still offer the servers of the first.
    cli.modules = {"testmods/test_servers.p", "testmods/bad_version.p"};
    CaptureStderr();
    EXPECT_EQ(session_begin(cli), 1);
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("qvhost: module testmods/bad_version.p: unsupported format version 3"),
              std::string::npos)
        << err;
    // The lookup activates the module's "Test Service" row, and activate_service hands back the
    // address of its static record through the request. The pointer is good only until session_end
    // unloads the module.
    auto *record = static_cast<TestServiceRecord *>(service_registry_lookup("Test Service", 0));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->requestedName, "Test Service");
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->messages, messages_service()) << "lookups from inside an activation work";
    // activate_refusal stores a result before it returns ACT_UNAVAILABLE, so null here shows that
    // the return code decides and the stored result is dropped.
    EXPECT_EQ(service_registry_lookup("Test Refusal", 0), nullptr) << "a failed activation gives null";
    // header_variants.c offers "Never Seen" in its modules with a broken header, so this shows
    // that a refused module's servers are not registered.
    EXPECT_EQ(service_registry_lookup("Never Seen", 0), nullptr);
    std::string error;
    EXPECT_EQ(FilterInstance::create("Test Broken Filter", error), nullptr);
    // The result 1 is ACT_VERSION, which activate_broken_filter returns.
    EXPECT_NE(error.find("did not activate (result 1)"), std::string::npos) << error;
    session_end();
    EXPECT_EQ(service_registry_lookup("Test Service", 0), nullptr) << "gone with its module";
    EXPECT_TRUE(servers_all().empty());
}

namespace {
// -1 can be no count of servers, so it shows a start hook that never ran.
int hookStarts = 0, hookStops = 0, serverCountAtStart = -1;
void hook_start() {
    ++hookStarts;
    serverCountAtStart = static_cast<int>(servers_all().size());
}
void hook_stop() { ++hookStops; }
// The hooks are tied to the sessions of this whole program, not to one test, so the test below
// sets the counts back first.
QV_HOST_SESSION_HOOK(test_hook, hook_start, hook_stop);
}  // namespace

TEST(Session, HooksStartBeforeTheModulesAndStopOnceAfterThem) {
    CliContext cli;
    cli.modules = {"testmods/test_servers.p"};
    hookStarts = hookStops = 0;
    session_begin(cli);
    EXPECT_EQ(hookStarts, 1);
    // The module offers three servers, so a count of 0 shows that the hook ran before it was
    // loaded.
    EXPECT_EQ(serverCountAtStart, 0);
    EXPECT_EQ(hookStops, 0);
    session_begin(cli);  // a new session ends the one before
    EXPECT_EQ(hookStops, 1);
    session_end();
    // With no session open, a second end must not call the stop hook again: two sessions were
    // begun, so starts and stops both stay at 2.
    session_end();
    EXPECT_EQ(hookStarts, 2);
    EXPECT_EQ(hookStops, 2);
}

TEST(Session, WithoutModuleOptionsEveryModuleNextToTheProgramLoads) {
    CliContext cli;
    CaptureStderr();
    session_begin(cli);
    // Ends the capture; the text is dropped, since it is not what this test judges.
    GetCapturedStderr();
    EXPECT_NE(servers_find("ImageFilterHandler", "SpecialBuffer"), nullptr);
    EXPECT_EQ(servers_find("Global", "Test Service"), nullptr) << "test modules live elsewhere";
    bool sawSpecbuf = false;
    // "specbuf.p" has 9 characters. The length is checked first because size() - 9 would wrap
    // round for a shorter path and compare would throw.
    for (const LoadedModule &m : session_modules())
        sawSpecbuf |= m.path.size() >= 9 && m.path.compare(m.path.size() - 9, 9, "specbuf.p") == 0;
    EXPECT_TRUE(sawSpecbuf);
    session_end();
}
