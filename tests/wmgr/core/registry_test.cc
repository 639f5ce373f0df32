// Id registries: lookup across tables, precedence, hooks, table removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/registry.h"

namespace {

// The id comes first so that a table can end in a record of id 0, which also means that no real
// record can have id 0.
struct Shape {
    int32_t id;  // 0 ends a table
    const char *name;
};

// The sign comes from two comparisons instead of a subtraction, so a wide key cannot overflow or
// be cut when the result becomes an int. Key 3 against id 7 gives 0 - 1 = -1.
int compareId(intptr_t key, const void *record) {
    int32_t id = static_cast<const Shape *>(record)->id;
    return (key > id) - (key < id);
}
intptr_t keyOf(const void *record) { return static_cast<const Shape *>(record)->id; }

// Both hooks append here, with the context string as prefix, so one list shows the order of calls
// and that the context arrives.
std::vector<std::string> hookLog;
void onAdd(void *record, void *context) {
    hookLog.push_back(std::string(static_cast<const char *>(context)) + " add " +
                      static_cast<Shape *>(record)->name);
}
void onRemove(void *record, void *context) {
    hookLog.push_back(std::string(static_cast<const char *>(context)) + " remove " +
                      static_cast<Shape *>(record)->name);
}

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before the registry is made, so that the comparison in TearDown covers the registry
        // itself as well as what the test adds.
        live = ck_live_bytes();
        hookLog.clear();
        ck_error();
        reg = reg_new(compareId, keyOf, sizeof(Shape), 0);
        ASSERT_NE(nullptr, reg);
    }
    void TearDown() override {
        reg_free(reg);
        EXPECT_EQ(live, ck_live_bytes());
    }
    int64_t live = 0;
    Registry *reg = nullptr;
};

// Key 7 is in both tables on purpose: the order of registration decides which record a lookup
// gives.
Shape arrows[] = {{7, "arrow"}, {3, "cross"}, {12, "hand"}, {0, nullptr}};
Shape extras[] = {{9, "wait"}, {7, "other arrow"}, {0, nullptr}};

TEST_F(RegistryTest, FindsRecordsOfEveryTableAndTheFirstRegisteredWins) {
    ASSERT_EQ(1, reg_add_table(reg, arrows));
    ASSERT_EQ(1, reg_add_table(reg, extras));
    EXPECT_EQ(&arrows[0], reg_find(reg, 7));
    EXPECT_EQ(&arrows[2], reg_find(reg, 12));
    EXPECT_EQ(&extras[0], reg_find(reg, 9));
    EXPECT_EQ(nullptr, reg_find(reg, 0));
    EXPECT_EQ(nullptr, reg_find(reg, 4));
    EXPECT_EQ(2, reg->tableCount);
}

TEST_F(RegistryTest, HooksSeeTheRecordsThatAreIndexed) {
    reg_set_hooks(reg, onAdd, onRemove, (void *)"ctx");
    reg_add_table(reg, arrows);
    reg_add_table(reg, extras);
    // The adds follow the order in the table (7, 3, 12), not the order of the keys. The second
    // table logs only key 9, since its key 7 is already taken.
    EXPECT_EQ((std::vector<std::string>{"ctx add arrow", "ctx add cross", "ctx add hand", "ctx add wait"}),
              hookLog);
    hookLog.clear();
    reg_remove_table(reg, extras);
    EXPECT_EQ((std::vector<std::string>{"ctx remove wait"}), hookLog)
        << "key 7 stays with the record of the first table";
    EXPECT_EQ(&arrows[0], reg_find(reg, 7));
    EXPECT_EQ(nullptr, reg_find(reg, 9));
    EXPECT_EQ(1, reg->tableCount);
    hookLog.clear();
    reg_add_table(reg, extras);
    // Freeing walks the tables, not the index, so "other arrow" gets a remove call without ever
    // having had an add call. A remove hook must cope with such a record.
    reg_free(reg);
    // TearDown frees whatever reg holds, so the pointer is cleared to keep it from freeing the
    // registry twice.
    reg = nullptr;
    EXPECT_EQ((std::vector<std::string>{"ctx add wait", "ctx remove arrow", "ctx remove cross",
                                        "ctx remove hand", "ctx remove wait", "ctx remove other arrow"}),
              hookLog)
        << "freeing calls the on-remove hook for every record of every table";
}

TEST_F(RegistryTest, RemovingTheFirstTableTakesOutItsOwnRecords) {
    reg_add_table(reg, arrows);
    reg_add_table(reg, extras);
    reg_remove_table(reg, arrows);
    // Removal does not go back to the remaining tables: key 7 stays unknown although extras still
    // holds a record for it.
    EXPECT_EQ(nullptr, reg_find(reg, 7)) << "the shadowed record of the other table is not indexed";
    EXPECT_EQ(nullptr, reg_find(reg, 3));
    EXPECT_EQ(&extras[0], reg_find(reg, 9));
    reg_remove_table(reg, arrows);  // not registered any more: nothing happens
    EXPECT_EQ(1, reg->tableCount);
    // The remaining table has moved from slot 1 to slot 0.
    EXPECT_EQ((void *)extras, reg->tables[0]);
}

TEST_F(RegistryTest, TableArrayGrowsByTenAndClosesGaps) {
    // Static because the registry keeps pointers to the tables and is freed in TearDown, after the
    // locals of the test are gone.
    static Shape singles[25][2];
    for (int i = 0; i < 25; ++i) {
        singles[i][0] = {100 + i, "single"};
        singles[i][1] = {0, nullptr};
        ASSERT_EQ(1, reg_add_table(reg, singles[i]));
    }
    EXPECT_EQ(25, reg->tableCount);
    // Capacity goes 10, 20, 30, so 25 tables leave five slots spare.
    EXPECT_EQ(30, reg->tableCapacity);
    reg_remove_table(reg, singles[3]);
    EXPECT_EQ(24, reg->tableCount);
    // Slots before the gap stay, later ones move down by one, so the order of registration is
    // kept.
    EXPECT_EQ((void *)singles[2], reg->tables[2]);
    EXPECT_EQ((void *)singles[4], reg->tables[3]);
    EXPECT_EQ(nullptr, reg_find(reg, 103));
    for (int i = 0; i < 25; ++i)
        if (i != 3) {
            EXPECT_EQ(&singles[i][0], reg_find(reg, 100 + i));
        }
}

TEST_F(RegistryTest, EmptyTableAddsNothing) {
    static Shape empty[] = {{0, nullptr}};
    EXPECT_EQ(1, reg_add_table(reg, empty));
    // The table counts as registered, but its first record is already the end mark, so the tree
    // gets no node.
    EXPECT_EQ(nullptr, reg->tree->root);
    EXPECT_EQ(1, reg->tableCount);
}

}  // namespace
