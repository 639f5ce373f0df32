// Fault sweeps: a three-level checkpointed build (records, strings, a pool,
// trees, a registry) is run with every one of its allocations failing in
// turn.  Each run must unwind innermost first, run exactly the undo actions
// of the levels that were still open, return the failure value, leave error
// code 1, and leak nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/support/fault_sweep.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/pool.h"
#include "wmgr/core/registry.h"
#include "wmgr/core/tree.h"

namespace {

// An undo action of the scenario: what it releases, and at which level it
// was registered.
struct UndoTag {
    // 1 for the scene, 2 for its layer, 3 for the layer's items; a deeper build has a higher
    // number, so unwinding must visit levels in descending order.
    int level;
    void (*release)(void *object);
};

// A shadow of the checkpoint module's own action list, kept by registerUndo and forgetLevel. After
// a failure it still holds the actions of the open levels, and its reverse is the expected order
// of undoing.
std::vector<const UndoTag *> pending;  // registered and not yet forgotten
std::vector<const UndoTag *> undone;   // in the order they ran

void runTagged(void *object, void *tag) {
    // Logged by tag address before the release runs, so each action is identified by its constant
    // and not by the object, which is about to go.
    undone.push_back(static_cast<const UndoTag *>(tag));
    static_cast<const UndoTag *>(tag)->release(object);
}

void registerUndo(void *object, const UndoTag &tag) {
    // The tag is passed by address and read when the action runs, so it must outlive the
    // operation; the constants at namespace scope do.
    ck_action(runTagged, object, (void *)&tag);
    pending.push_back(&tag);
}

// A level's actions are forgotten when it closes its checkpoint.
void forgetLevel(int level) {
    // Entries are stacked, so a level's own are at the back and the loop stops at the first one of
    // an outer level. Call it directly before CK_RETURN: an allocation failing in between would
    // run actions that the shadow no longer lists.
    while (!pending.empty() && pending.back()->level == level)
        pending.pop_back();
}

struct Items {
    Pool *pool;
    // Number of slots filled so far, which lets itemsFree give back a half-filled record.
    int32_t count;
    void *item[12];
    char *names;
    uint32_t namesSize;
};

struct Layer {
    Pool *pool;
    Tree *set;
    Items *items;
    char *label;
};

struct Shape {
    int32_t id;
    int32_t pad;
};

struct Scene {
    Layer *layer;
    Registry *registry;
    Tree *map;
};

// Sixty records with ids 1 to 60, then one with id 0 that ends the table, since reg_add_table is
// given no length.
Shape shapes[61];

// Also serves as the undo of a partly built record: count limits the slots given back, and names
// may be null with size 0. The pool must still exist.
void itemsFree(void *object) {
    auto *it = static_cast<Items *>(object);
    for (int32_t i = 0; i < it->count; ++i)
        pool_put(it->pool, it->item[i]);
    ck_free(it->names, it->namesSize);
    ck_free(it, sizeof *it);
}
void itemsNamesFree(void *object) {
    auto *it = static_cast<Items *>(object);
    ck_free(it->names, it->namesSize);
    // The record's own undo runs after this one and frees names as well, so pointer and size are
    // reset to keep the block from being freed twice.
    it->names = nullptr;
    it->namesSize = 0;
}
void itemsRecordFree(void *object) { itemsFree(object); }

const UndoTag kItemsRecord{3, itemsRecordFree};
const UndoTag kItemsNames{3, itemsNamesFree};

Items *itemsNew(Pool *pool) {
    Items *it;
    CK_OPERATION(nullptr);
    it = static_cast<Items *>(ck_alloc(sizeof *it));
    it->pool = pool;
    // Registered before the slots are taken, while count is 0 from the zero-filled allocation. If
    // the fifth pool_get fails, the undo gives back four slots.
    registerUndo(it, kItemsRecord);
    for (void *&slot : it->item) {
        slot = pool_get(pool);
        it->count++;
    }
    // Allocating 16 bytes and growing to 64 adds a failure point at which a names block already
    // exists. namesSize is still 16 then, which is the size the undo must give back.
    it->names = static_cast<char *>(ck_realloc(nullptr, 0, 16));
    it->namesSize = 16;
    registerUndo(it, kItemsNames);
    it->names = static_cast<char *>(ck_realloc(it->names, 16, 64));
    it->namesSize = 64;
    forgetLevel(3);
    CK_RETURN(it);
}

// The items' slots belong to the layer's pool, so the items have to go before the pool does.
void layerFree(void *object) {
    auto *layer = static_cast<Layer *>(object);
    ck_strfree(layer->label);
    if (layer->items) itemsFree(layer->items);
    tree_free(layer->set);
    pool_free(layer->pool);
    ck_free(layer, sizeof *layer);
}

// Frees the bare record, because during the build each member has an undo action of its own;
// layerFree here would release the members twice.
const UndoTag kLayerRecord{2, [](void *o) { ck_free(o, sizeof(Layer)); }};
const UndoTag kLayerPool{2, [](void *o) { pool_free(static_cast<Pool *>(o)); }};
const UndoTag kLayerSet{2, [](void *o) { tree_free(static_cast<Tree *>(o)); }};
const UndoTag kLayerItems{2, itemsFree};
const UndoTag kLayerLabel{2, [](void *o) { ck_strfree(static_cast<char *>(o)); }};

Layer *layerNew() {
    Layer *layer;
    CK_OPERATION(nullptr);
    layer = static_cast<Layer *>(ck_alloc(sizeof *layer));
    registerUndo(layer, kLayerRecord);
    layer->pool = pool_new(40);
    registerUndo(layer->pool, kLayerPool);
    layer->set = tree_iset_new(2);
    registerUndo(layer->set, kLayerSet);
    // 37 and 151 have no common factor, so the 150 keys are distinct and arrive scattered: 0, 37,
    // 74, 111, 148, 34 and so on.
    for (int32_t k = 0; k < 150; ++k)
        tree_iset_insert(layer->set, (k * 37) % 151);
    layer->items = itemsNew(layer->pool);
    // itemsNew has forgotten its level 3 actions on returning, so from here this action alone
    // answers for the items. Registered after the pool's action, it runs before it.
    registerUndo(layer->items, kLayerItems);
    layer->label = ck_strdup("layer");
    registerUndo(layer->label, kLayerLabel);
    forgetLevel(2);
    CK_RETURN(layer);
}

int compareShape(intptr_t key, const void *record) {
    int32_t id = static_cast<const Shape *>(record)->id;
    // Gives -1, 0 or 1 by comparing instead of subtracting, so distant keys cannot overflow.
    return (key > id) - (key < id);
}
intptr_t shapeKey(const void *record) { return static_cast<const Shape *>(record)->id; }

void sceneFree(Scene *scene) {
    tree_free(scene->map);
    reg_free(scene->registry);
    layerFree(scene->layer);
    ck_free(scene, sizeof *scene);
}

const UndoTag kSceneRecord{1, [](void *o) { ck_free(o, sizeof(Scene)); }};
const UndoTag kSceneLayer{1, layerFree};
const UndoTag kSceneRegistry{1, [](void *o) { reg_free(static_cast<Registry *>(o)); }};
const UndoTag kSceneMap{1, [](void *o) { tree_free(static_cast<Tree *>(o)); }};

Scene *sceneNew() {
    Scene *scene;
    CK_OPERATION(nullptr);
    scene = static_cast<Scene *>(ck_alloc(sizeof *scene));
    registerUndo(scene, kSceneRecord);
    scene->layer = layerNew();
    registerUndo(scene->layer, kSceneLayer);
    scene->registry = reg_new(compareShape, shapeKey, sizeof(Shape), 0);
    registerUndo(scene->registry, kSceneRegistry);
    reg_add_table(scene->registry, shapes);
    scene->map = tree_umap_new(8);
    registerUndo(scene->map, kSceneMap);
    // The product wraps at 32 bits, so key 2 becomes 1013904226. The multiplier is odd, which
    // keeps the 100 keys distinct.
    for (uint32_t k = 0; k < 100; ++k)
        tree_umap_set(scene->map, k * 2654435761u, k);
    forgetLevel(1);
    CK_RETURN(scene);
}

class FaultSweep : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (int32_t i = 0; i < 60; ++i)
            shapes[i] = {i + 1, 0};
        shapes[60] = {0, 0};
    }
    void SetUp() override { ck_error(); }
};

// Checks one failed run against the shadow of pending actions.
bool unwoundAsDocumented(int32_t n) {
    // Reversed, because the action registered last must run first.
    std::vector<const UndoTag *> expected(pending.rbegin(), pending.rend());
    // Sorted by this comparison means that levels do not rise. If growing the names block fails,
    // the levels run 3, 3, 2, 2, 2, 1.
    bool innermostFirst = std::is_sorted(
        undone.begin(), undone.end(), [](const UndoTag *a, const UndoTag *b) { return a->level > b->level; });
    EXPECT_EQ(expected, undone) << "undo actions at failure " << n;
    EXPECT_TRUE(innermostFirst) << "failure " << n;
    int32_t code = ck_error();
    EXPECT_EQ(1, code) << "failure " << n;
    EXPECT_EQ(0, ck_error()) << "taken";
    return expected == undone && innermostFirst && code == 1;
}

TEST_F(FaultSweep, SceneBuildUnwindsEveryAllocationFailure) {
    // n is the allocation that fails, and 0 is the clean run, which must free what it built. Both
    // logs are reset each time because a failed run leaves entries behind.
    FaultSweepResult r = faultSweep("scene build", [](int32_t n) {
        pending.clear();
        undone.clear();
        Scene *scene = sceneNew();
        if (n == 0) {
            bool built = scene && reg_find(scene->registry, 60) == &shapes[59] &&
                         tree_umap_get(scene->map, 99 * 2654435761u) == 99 && undone.empty() &&
                         pending.empty();
            if (scene) sceneFree(scene);
            return built;
        }
        EXPECT_EQ(nullptr, scene) << "failure " << n;
        return scene == nullptr && unwoundAsDocumented(n);
    });
    EXPECT_TRUE(r.cleanRunHeld);
    // Guards against a sweep that passes because it met hardly any allocations.
    EXPECT_GT(r.points, 20);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

TEST_F(FaultSweep, SceneBuildFailureArrivesAtTheCallersCheckpoint) {
    FaultSweepResult r = faultSweep("scene build under a caller checkpoint", [](int32_t n) {
        pending.clear();
        undone.clear();
        // Volatile, like arrived, because a local changed between setjmp and a jump back has no
        // dependable value otherwise.
        Scene *volatile scene = nullptr;
        volatile bool arrived = false;
        if (ck_enter()) {
            arrived = true;
        } else {
            // On failure control leaves from inside this call, so scene stays null and ck_leave is
            // skipped.
            scene = sceneNew();
            ck_leave();
        }
        if (n == 0) {
            bool built = scene && !arrived;
            if (scene) sceneFree(scene);
            return built;
        }
        EXPECT_TRUE(arrived) << "failure " << n;
        return arrived && scene == nullptr && unwoundAsDocumented(n);
    });
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

// Registry add-table: a failure takes out what the table had indexed, with
// balanced hooks, and leaves the earlier table untouched.
std::multiset<const void *> hooked;
void hookAdd(void *record, void *) { hooked.insert(record); }
void hookRemove(void *record, void *) {
    auto at = hooked.find(record);
    // Erasing through the iterator removes one entry; erasing by value would drop every entry for
    // the record and hide an unbalanced add.
    if (at != hooked.end()) hooked.erase(at);
}

TEST_F(FaultSweep, RegistryAddTableLeavesTheRegistryAsBefore) {
    static Shape first[4] = {{1001, 0}, {1002, 0}, {1003, 0}, {0, 0}};
    static Shape big[301];
    for (int32_t i = 0; i < 300; ++i)
        big[i] = {i + 1, 0};
    big[300] = {0, 0};
    hooked.clear();
    Registry *reg = reg_new(compareShape, shapeKey, sizeof(Shape), 0);
    ASSERT_NE(nullptr, reg);
    reg_set_hooks(reg, hookAdd, hookRemove, nullptr);
    ASSERT_EQ(1, reg_add_table(reg, first));
    // All runs share one registry, so each must leave it as found. The clean run therefore takes
    // the big table out again.
    FaultSweepResult r = faultSweep("registry add table", [reg](int32_t n) {
        int32_t added = reg_add_table(reg, big);
        if (n == 0) {
            // 303 is the 3 records of the first table plus the 300 of the big one.
            bool ok = added == 1 && reg_find(reg, 300) == &big[299] && hooked.size() == 303;
            reg_remove_table(reg, big);
            return ok && hooked.size() == 3;
        }
        // The first table's ids start at 1001 and the big one's end at 300, so finding 1002 but
        // neither 1 nor 300 shows that just the big table is gone.
        bool asBefore = added == 0 && ck_error() == 1 && reg->tableCount == 1 && hooked.size() == 3 &&
                        reg_find(reg, 1) == nullptr && reg_find(reg, 300) == nullptr &&
                        reg_find(reg, 1002) == &first[1];
        EXPECT_TRUE(asBefore) << "failure " << n;
        return asBefore;
    });
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
    reg_free(reg);
}

}  // namespace
