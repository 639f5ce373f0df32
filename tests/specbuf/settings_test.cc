// Special-buffer instances and their settings text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "specbuf/instance.h"
#include "tests/specbuf/fake_host.h"

namespace {

using specbuf::copyInstance;
using specbuf::createInstance;
using specbuf::destroyInstance;
using specbuf::loadInstance;
using specbuf::saveInstance;

// Takes special-buffer instances through create, copy, save, load and destroy, with a fake writer
// and reader supplying the host's save and load states. Instances come from makeInstance, and
// their owning pointer ends in destroyInstance, so tests free nothing by hand. Tests set fields
// directly, call the function under test and compare fields or text lines. Loads start from a new
// instance, so a field that no line sets still shows its default. Save and load share one order,
// Buffer, Destination, File, Invert, and text is matched by that position, not searched for by
// keyword.
struct InstanceDeleter {
    void operator()(SpecialBufferInstance *p) const { destroyInstance(p); }
};
using Instance = std::unique_ptr<SpecialBufferInstance, InstanceDeleter>;

// The null check is an EXPECT because GoogleTest's ASSERT macros return without a value and so
// cannot be used in a function that returns one.
Instance makeInstance() {
    Instance inst(static_cast<SpecialBufferInstance *>(createInstance()));
    EXPECT_NE(nullptr, inst);
    return inst;
}

// An untouched instance as it is saved, in order. The first four lines carry values and the fifth
// is the end marker, which a load does not read.
const std::vector<std::string> kDefaultBlock = {"Buffer 9", "Destination 0", "File Spec000.tga", "Invert 0",
                                                "Special Buffer End"};

TEST(SpecbufInstance, CreateGivesTheDefaultsInABufferOfItsOwn) {
    Instance a = makeInstance(), b = makeInstance();
    EXPECT_EQ(9, a->buffer);
    EXPECT_EQ(0, a->destination);
    EXPECT_EQ(0, a->invert);
    EXPECT_STREQ("Targa", a->formatName);
    EXPECT_STREQ("Spec000.tga", a->fileName);
    // Compares addresses, not text: both names read the same here, but writing a name into one
    // instance must not change the other.
    EXPECT_NE(a->fileName, b->fileName);
    // Null must be accepted; the test passes when the call simply returns.
    destroyInstance(nullptr);
}

TEST(SpecbufInstance, CopyTakesTheSettingsAndKeepsTheTargetsBuffer) {
    Instance source = makeInstance(), target = makeInstance();
    source->buffer = 12;
    source->destination = 2;
    source->invert = 5;
    std::strcpy(source->fileName, "depth.tga");
    char *own = target->fileName;
    // Fills the whole buffer, leaving no terminating zero, so that any byte the copy fails to
    // write shows up as an 'x' below.
    std::memset(own, 'x', SB_NAME_BUFFER);

    EXPECT_EQ(0, copyInstance(source.get(), target.get()));
    // The copy has to write into the target's existing buffer. Taking over the source's pointer
    // would leave two instances sharing one name.
    EXPECT_EQ(own, target->fileName);
    EXPECT_STREQ("depth.tga", target->fileName);
    // Starts at index 9, the terminating zero after "depth.tga", and runs to the buffer's last
    // byte: the whole tail must be zero, not just the terminator.
    for (size_t i = std::strlen("depth.tga"); i < SB_NAME_BUFFER; ++i)
        ASSERT_EQ('\0', target->fileName[i]) << "byte " << i << " not cleared";
    EXPECT_EQ(12, target->buffer);
    EXPECT_EQ(2, target->destination);
    EXPECT_EQ(5, target->invert);
    // Unlike the file name, the format name is shared: both instances hold the same pointer.
    EXPECT_EQ(source->formatName, target->formatName);

    // An empty name is a value like any other, so it must replace the "depth.tga" left by the
    // first copy.
    source->fileName[0] = '\0';
    copyInstance(source.get(), target.get());
    EXPECT_STREQ("", target->fileName);
}

TEST(SpecbufSettings, DefaultsSaveAsTheFiveLineBlock) {
    Instance inst = makeInstance();
    fake::Writer out;
    SaveState state = out.state();
    EXPECT_EQ(0, saveInstance(inst.get(), &state));
    EXPECT_EQ(kDefaultBlock, out.lines);
}

TEST(SpecbufSettings, SavedBlockLoadsBackWithoutConsumingTheEndMarker) {
    Instance inst = makeInstance();
    // The values differ from the defaults 9, 0 and 0, so a field that the load skipped could not
    // pass by chance.
    inst->buffer = 12;
    inst->destination = 2;
    inst->invert = 1;
    std::strcpy(inst->fileName, "C:\\out\\depth.tga");
    fake::Writer out;
    SaveState save = out.state();
    saveInstance(inst.get(), &save);

    fake::Reader in;
    in.lines = out.lines;
    // Gives the reader something after the end marker, so a load that reads too far has a line to
    // take.
    in.lines.push_back("Next Block");
    Instance back = makeInstance();
    LoadState load = in.state();
    EXPECT_EQ(0, loadInstance(back.get(), &load));
    EXPECT_EQ(12, back->buffer);
    EXPECT_EQ(2, back->destination);
    EXPECT_EQ(1, back->invert);
    EXPECT_STREQ("C:\\out\\depth.tga", back->fileName);
    EXPECT_EQ(4u, in.next) << "the end marker is left for the host";
}

// One row of the table: the lines given to the reader and the fields expected afterwards. The
// description also becomes the test's name.
struct LoadCase {
    const char *what;
    std::vector<std::string> lines;
    // Numbers wrap modulo 4294967296 to 32 bits: 4294967307 loads as 11 and -4294967295 as 1.
    int32_t buffer, destination;
    const char *fileName;
    int32_t invert;
};

class SpecbufLoad : public ::testing::TestWithParam<LoadCase> {};

// Empty lines are skipped only ahead of Buffer; after it each line uses up one position. With
// "Buffer 10", "", "Destination 2", "File x.tga", the empty line is tried as Destination,
// "Destination 2" as File and "File x.tga" as Invert, so those three fields keep their defaults. A
// line that does not match, or is absent, leaves its field alone and the load still returns 0.
TEST_P(SpecbufLoad, MatchesEachLineAgainstItsPattern) {
    const LoadCase &c = GetParam();
    Instance inst = makeInstance();
    fake::Reader in;
    in.lines = c.lines;
    LoadState state = in.state();
    EXPECT_EQ(0, loadInstance(inst.get(), &state));
    EXPECT_EQ(c.buffer, inst->buffer);
    EXPECT_EQ(c.destination, inst->destination);
    EXPECT_STREQ(c.fileName, inst->fileName);
    EXPECT_EQ(c.invert, inst->invert);
    EXPECT_STREQ("Targa", inst->formatName);
}

// Defaults: 9, 0, "Spec000.tga", 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecbufLoad,
    ::testing::Values(
        LoadCase{"full block", {"Buffer 12", "Destination 1", "File a.tga", "Invert 1"}, 12, 1, "a.tga", 1},
        LoadCase{
            "empty lines ahead", {"", "", "Buffer 0", "Destination 2", "File b", "Invert 0"}, 0, 2, "b", 0},
        LoadCase{"empty line for Destination shifts the rest",
                 {"Buffer 10", "", "Destination 2", "File x.tga", "Invert 1"},
                 10,
                 0,
                 "Spec000.tga",
                 0},
        LoadCase{"a name with blanks is the rest of its line",
                 {"Buffer 9", "Destination 0", "File My Pic.tga", "Invert 0"},
                 9,
                 0,
                 "My Pic.tga",
                 0},
        LoadCase{"white space around a name is not part of it",
                 {"Buffer 9", "Destination 0", "File \t two  words\t.tga \t\r", "Invert 0"},
                 9,
                 0,
                 "two  words\t.tga",
                 0},
        LoadCase{
            "values without a range test", {"Buffer 7", "Destination 5", "File f", "Invert 5"}, 7, 5, "f", 5},
        LoadCase{"white space: none, runs, tabs, signs",
                 {"Buffer12", "Destination \t -3", "File\t\tz", "Invert +4"},
                 12,
                 -3,
                 "z",
                 4},
        LoadCase{"trailing text after the number",
                 {"Buffer 11 geometry", "Destination 1x", "File q r", "Invert 1;"},
                 11,
                 1,
                 "q r",
                 1},
        LoadCase{"lines that do not match",
                 {"buffer 12", "Destination x", "File", "Invert -"},
                 9,
                 0,
                 "Spec000.tga",
                 0},
        LoadCase{"a name of white space only",
                 {"Buffer 0", "Destination 0", "File   ", "Invert 1"},
                 0,
                 0,
                 "Spec000.tga",
                 1},
        LoadCase{"shortened block", {"Buffer 0", "Destination 1"}, 0, 1, "Spec000.tga", 0},
        LoadCase{"end of data before the block", {"", ""}, 9, 0, "Spec000.tga", 0},
        LoadCase{"no data", {}, 9, 0, "Spec000.tga", 0},
        LoadCase{"digits beyond 32 bits wrap",
                 {"Buffer 4294967307", "Destination -4294967295"},
                 11,
                 1,
                 "Spec000.tga",
                 0}),
    [](const ::testing::TestParamInfo<LoadCase> &info) {
        // GoogleTest allows no blanks or punctuation in a test name and needs names to be unique,
        // so "no data" becomes "nodata". Descriptions must therefore differ in their letters or
        // digits.
        std::string name;
        // The cast is needed because isalnum is undefined for negative char values.
        for (const char *p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST(SpecbufSettings, NameOf300CharactersSurvivesSaveLoadAndCopy) {
    const std::string name(SB_NAME_MAX, 'n');
    Instance inst = makeInstance();
    std::strcpy(inst->fileName, name.c_str());
    fake::Writer out;
    SaveState save = out.state();
    saveInstance(inst.get(), &save);
    // Fatal, since the next check indexes the third line.
    ASSERT_EQ(5u, out.lines.size());
    EXPECT_EQ("File " + name, out.lines[2]);

    fake::Reader in;
    in.lines = out.lines;
    Instance back = makeInstance(), copy = makeInstance();
    LoadState load = in.state();
    loadInstance(back.get(), &load);
    EXPECT_EQ(name, back->fileName);
    copyInstance(back.get(), copy.get());
    EXPECT_EQ(name, copy->fileName);
}

TEST(SpecbufSettings, LongerNamesAndLinesAreCutToTheBuffers) {
    // A name longer than the name buffer, a line longer than the line buffer
    // that the reader hands over without its terminating zero, and a name
    // whose cut falls among blanks, which keeps no blank at its end so that
    // it saves and loads back as it is.
    const std::string kept(SB_NAME_MAX - 2, 'n');
    // With a limit of 300, the last case has 298 letters, four blanks and "tail". Cutting at 300
    // leaves two blanks at the end, which are dropped, so 298 letters remain.
    const struct {
        std::string name, loaded;
    } cases[] = {{std::string(SB_NAME_MAX + 1, 'w'), std::string(SB_NAME_MAX, 'w')},
                 {std::string(SB_LINE_CAPACITY, 'w'), std::string(SB_NAME_MAX, 'w')},
                 {std::string(1000, 'w'), std::string(SB_NAME_MAX, 'w')},
                 {kept + "    tail", kept}};
    for (const auto &c : cases) {
        Instance inst = makeInstance();
        fake::Reader in;
        in.lines = {"Buffer 0", "Destination 0", "File " + c.name, "Invert 1"};
        LoadState load = in.state();
        loadInstance(inst.get(), &load);
        EXPECT_EQ(c.loaded, inst->fileName) << "name of " << c.name.size();
        // The excess of a cut File line must not be taken for the next line, or Invert would stay
        // 0.
        EXPECT_EQ(1, inst->invert);
    }
    // A Buffer line that fills the reader's buffer still reads its number.
    Instance inst = makeInstance();
    fake::Reader in;
    in.lines = {"Buffer 12" + std::string(400, ' ')};
    LoadState load = in.state();
    loadInstance(inst.get(), &load);
    EXPECT_EQ(12, inst->buffer);
}

// Other modes are not errors: both calls return 0 but do nothing.
TEST(SpecbufSettings, OnlyTextModeReadsOrWrites) {
    for (int32_t mode : {0, 2, -1}) {
        Instance inst = makeInstance();
        fake::Writer out;
        SaveState save = out.state(mode);
        EXPECT_EQ(0, saveInstance(inst.get(), &save));
        EXPECT_TRUE(out.lines.empty()) << "mode " << mode;

        fake::Reader in;
        in.lines = {"Buffer 12"};
        LoadState load = in.state(mode);
        EXPECT_EQ(0, loadInstance(inst.get(), &load));
        // Checks that the reader was not even called, as an unchanged field alone would not show
        // that a line had been consumed.
        EXPECT_EQ(0, in.calls) << "mode " << mode;
        EXPECT_EQ(9, inst->buffer);
    }
}

}  // namespace
