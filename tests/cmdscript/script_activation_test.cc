// The activation entry against a fake host: results, services and commands,
// the choice of the script, and the run.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "cmdscript/binding/script_activation.h"
#include "cmdscript/binding/script_host.h"
#include "cmdscript/binding/script_profile.h"
#include "tests/cmdscript/fake_host.h"
#include "tests/cmdscript/script_test_support.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#define getcwd _getcwd
#else
#include <unistd.h>
#endif

namespace {

// A null value removes the variable. On Windows, giving _putenv a name with nothing after the
// equals sign does the same.
void setVariable(const char *value) {
#ifdef _WIN32
    _putenv((std::string(SCRIPT_DIR_VARIABLE "=") + (value ? value : "")).c_str());
#else
    if (value)
        setenv(SCRIPT_DIR_VARIABLE, value, 1);
    else
        unsetenv(SCRIPT_DIR_VARIABLE);
#endif
}

std::string workingDir() {
    char buf[512];
    return getcwd(buf, sizeof buf) ? buf : "";
}

#ifdef _WIN32
#define SEPARATOR "\\"
#else
#define SEPARATOR "/"
#endif

// The separator and the file name are adjacent string literals, joined at compile time before the
// folder is added.
std::string iniPath() { return workingDir() + SEPARATOR SCRIPT_INI_FILE; }

// Binary mode keeps \r\n as it is, which the test of the untouched ini file depends on. A file
// that cannot be opened reads as empty.
std::string readWhole(const std::string &path) {
    std::string text;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        for (int c; (c = fgetc(f)) != EOF;)
            text += (char)c;
        fclose(f);
    }
    return text;
}

// Each test gets a new host with an empty log and scene. The variable, the ini file and the config
// file all influence the requester's starting path, so they are cleared both before and after a
// test to keep one test's settings out of the next.
class Activation : public ::testing::Test {
  protected:
    FakeHost host;
    std::string script = scratchPath("activation.qvs");
    void SetUp() override {
        setVariable(nullptr);
        remove(iniPath().c_str());
        remove(SCRIPT_CONFIG_FILE);
        writeFile(script, "function main() { AddNull(\"One\")\n print(itemcount()) }");
    }
    void TearDown() override {
        remove(script.c_str());
        remove(iniPath().c_str());
        remove(SCRIPT_CONFIG_FILE);
        setVariable(nullptr);
    }
};

TEST_F(Activation, VersionsZeroAndOneRunOthersAreRefused) {
    EXPECT_EQ(host.activate(2, script.c_str()), ACT_VERSION);
    EXPECT_EQ(host.activate(-1, script.c_str()), ACT_VERSION);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.activate(0, script.c_str()), ACT_OK);
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_OK);
    // The second run prints 2 because the host keeps its items between activations. The refused
    // versions leave nothing in the log at all.
    std::vector<std::string> want = {"cmd AddNull \"One\"", "I:1", "status 0",
                                     "cmd AddNull \"One\"", "I:2", "status 0"};
    EXPECT_EQ(host.log, want);
    EXPECT_EQ(host.requesterCalls, 0);
}

TEST_F(Activation, EachMissingServiceIsUnavailable) {
    const char *names[8] = {SCRIPT_SERVICE_FILE_REQUEST, SCRIPT_SERVICE_MESSAGES, SCRIPT_SERVICE_COMMANDS,
                            SCRIPT_SERVICE_SCENE,        SCRIPT_SERVICE_PROGRESS, SCRIPT_SERVICE_IMAGES,
                            SCRIPT_SERVICE_INPUT,        SCRIPT_SERVICE_STATUS};
    for (const char *name : names) {
        host.log.clear();
        host.missingServices = {name};
        EXPECT_EQ(host.activate(1, script.c_str()), ACT_UNAVAILABLE) << name;
        // Without the message service there is nothing to show the error with, so only the result
        // tells of it.
        std::string want = std::string(name) == SCRIPT_SERVICE_MESSAGES ? "" : SCRIPT_MISSING_SERVICE;
        EXPECT_EQ(host.messages('E'), want) << name;
        EXPECT_TRUE(host.commands().empty()) << name;
    }
}

// What the host hands over is checked before anything is looked up or run.
TEST_F(Activation, ANullLookupOrRecordIsRefusedUntouched) {
    // A copy, so that clearing its lookup function leaves the host's own record usable for the
    // first case.
    CommandHostRecord noLookupCommand = host.record;
    noLookupCommand.lookupCommand = nullptr;
    const struct {
        GlobalLookup lookup;
        CommandHostRecord *record;
        int32_t result;
    } cases[] = {
        {nullptr, &host.record, ACT_UNAVAILABLE},
        {fakeHostLookup, nullptr, ACT_WRONG_REQUEST},
        {fakeHostLookup, &noLookupCommand, ACT_WRONG_REQUEST},
    };
    // These cases call scriptActivate directly, so the argument that activate would have stored is
    // set by hand.
    host.record.argumentText = script.c_str();
    for (const auto &c : cases) {
        EXPECT_EQ(scriptActivate(1, c.lookup, c.record), c.result);
        EXPECT_TRUE(host.log.empty());
    }
}

TEST_F(Activation, AnUnknownCommandIsAWrongRequest) {
    host.missingCommand = "SetBackgroundColour";  // the last one looked up
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_WRONG_REQUEST);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(Activation, MissingArgumentFileLeadsToTheRequester) {
    EXPECT_EQ(host.activate(1, "cmdscript_not_there.qvs"), ACT_OK);
    EXPECT_EQ(host.requesterCalls, 1);
    // The first activation adds no command to the log, so the single command counted below comes
    // from the second one.
    EXPECT_TRUE(host.commands().empty()) << "cancelled";
    host.requesterAnswer = script;
    EXPECT_EQ(host.activate(1, nullptr), ACT_OK);
    ASSERT_EQ(host.commands().size(), 1u);
    EXPECT_EQ(host.requesterStart, workingDir()) << "nothing configured: the working directory";
}

TEST_F(Activation, StartingPathFromTheVariableCutTo99) {
    std::string longDir(150, 'd');
    setVariable(longDir.c_str());
    host.activate(1, nullptr);
    EXPECT_EQ(host.requesterStart, longDir.substr(0, 99));
    char value[100];
    // The default comes back, which shows that the key was not written to the ini file on the way.
    profileRead(iniPath().c_str(), SCRIPT_INI_SECTION, SCRIPT_INI_KEY, "missing", value, 99);
    EXPECT_STREQ(value, "missing") << "the variable wins before the file is read";
}

TEST_F(Activation, IniFileKeyIsUsedAndTheFileLeftAsItWas) {
    const std::string written = "; the user's own note\r\n[Scripts]\r\nFolder = C:\\Scripts\r\n";
    writeFile(iniPath(), written);
    host.activate(1, nullptr);
    EXPECT_EQ(host.requesterStart, "C:\\Scripts");
    EXPECT_EQ(readWhole(iniPath()), written);
}

TEST_F(Activation, IniFileWithoutKeyGetsTheDefaultThenConfigFileIsUsed) {
    // The first line is another key and ScriptDirector is one letter short, so the third line is
    // the first match; its equals sign and leading blanks are skipped. The later line with the
    // same key is not used.
    writeFile(
        SCRIPT_CONFIG_FILE,
        "Other line\nScriptDirector  no\nScriptDirectory=   D:\\Work\\Scripts  \nScriptDirectory later\n");
    host.activate(1, nullptr);
    // Only the white space before the path is skipped; its trailing blanks
    // may be part of a folder's name.
    EXPECT_EQ(host.requesterStart, "D:\\Work\\Scripts  ");
    char value[100];
    profileRead(iniPath().c_str(), SCRIPT_INI_SECTION, SCRIPT_INI_KEY, "missing", value, 99);
    EXPECT_STREQ(value, SCRIPT_INI_DEFAULT);
}

TEST_F(Activation, ConfigKeyFollowedOnlyByWhiteSpaceFallsToTheWorkingDirectory) {
    // The first line with the key decides even though it holds no path, so the second one is never
    // reached.
    writeFile(SCRIPT_CONFIG_FILE, "ScriptDirectory    \t \nScriptDirectory E:\\never\n");
    host.activate(1, nullptr);
    EXPECT_EQ(host.requesterStart, workingDir());
}

TEST_F(Activation, ALongConfigLineIsReadInPiecesWithoutOverrun) {
    std::string line = "ScriptDirectory " + std::string(300, 'p') + "\n";
    writeFile(SCRIPT_CONFIG_FILE, line);
    host.activate(1, nullptr);
    // A piece holds 99 characters, of which the key and its blank take 16. That leaves 83 of the
    // 300 letters, and the rest of the line is not joined on.
    EXPECT_EQ(host.requesterStart, std::string(99 - 16, 'p'));
}

TEST_F(Activation, AScriptThatFailsToLoadStillReturnsOk) {
    writeFile(script, "function main() { x = }");
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), script + " line 1: expected a value, found '}'");
    // The single entry is the error message, so no command was issued either.
    EXPECT_EQ(host.log.size(), 1u) << "nothing ran, so no status either";
}

TEST_F(Activation, HostCommandFailureStopsTheRunAndTheHandlerRuns) {
    writeFile(script,
              "function main() { LoadScene(\"missing.scene\")\n print(\"no\") }\n"
              "function onerror() { print(\"handled \", errortext()) }");
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_OK);
    // The error is shown with its line first; the handler then sees the same text without the
    // script's name and line. The run still ends with a failure status although the handler ran.
    EXPECT_EQ(host.messages('E'), script + " line 1: LoadScene failed: no such scene");
    EXPECT_EQ(host.messages('I'), "handled LoadScene failed: no such scene");
    EXPECT_EQ(host.log.back(), "status 4");
}

TEST_F(Activation, TheUserCanStopALongScript) {
    writeFile(script, "function main() { i = 0\n while 1 { i++ } }");
    // Five checks answer no and the sixth stops the loop, which has no end of its own. The loop is
    // on the script's second line, hence the line in the message.
    host.stopAfterChecks = 5;
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), script + " line 2: the script was stopped by the user");
}

#ifdef _WIN32
// Only Windows lets a program hold a file so that nobody else can open it.
TEST_F(Activation, AScriptHeldOpenByAnotherProgramIsStillTheScript) {
    // A share mode of 0 makes other attempts to open the file fail while the handle is held. The
    // file still exists, so the error must name it and the requester must not appear in its place.
    HANDLE held = CreateFileA(script.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(host.activate(1, script.c_str()), ACT_OK);
    CloseHandle(held);
    EXPECT_EQ(host.requesterCalls, 0);
    EXPECT_EQ(host.messages('E'), "cannot open the script " + script);
    EXPECT_TRUE(host.commands().empty());
}
#endif

TEST_F(Activation, AnOverlongScriptPathIsRefusedNotCut) {
    // The file name alone has 104 characters. The file is really written, so the refusal can only
    // come from the length and not from a missing file.
    std::string longName = scratchPath((std::string(100, 'x') + ".qvs").c_str());
    writeFile(longName, "function main() { AddNull(\"Long\") }");
    EXPECT_EQ(host.activate(1, longName.c_str()), ACT_OK);
    remove(longName.c_str());
    EXPECT_EQ(host.messages('E'), SCRIPT_PATH_TOO_LONG);
    EXPECT_TRUE(host.commands().empty()) << "a cut path would name another file";
    EXPECT_EQ(host.requesterCalls, 0);
}

}  // namespace
