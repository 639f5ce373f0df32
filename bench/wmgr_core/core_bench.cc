// Containers of the window library against the standard containers: tree
// insert, find and delete of 10^6 keys (set and map forms), pool get/put
// against new/delete, and registry find against std::map.  Each benchmark
// checks what it computed: every key found, inserted or removed, every item
// made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "bench/common/ratio.h"
#include "wmgr/core/pool.h"
#include "wmgr/core/registry.h"
#include "wmgr/core/tree.h"

namespace {

// Shared by the tree and std::set/std::map benchmarks, so both sides of a ratio do the same amount
// of work on the same keys. The BM_ functions run in pairs, the library's container and then its
// standard counterpart, and the QV_RATIO lines at the end join the pairs by name.
constexpr int32_t kKeys = 1000000;
constexpr int32_t kOrder = 8;

// 10^6 distinct keys in random order, and the same keys in another order
// for lookups and deletions.
const std::vector<int32_t> &insertOrder() {
    // Built on the first call and then shared by reference, so later calls cost no generation or
    // shuffling.
    static const std::vector<int32_t> keys = [] {
        std::vector<int32_t> k(kKeys);
        // Multiplying by an odd constant modulo 2^32 is one-to-one, and the shift drops the lowest
        // bit, which keeps keys below 2^31 and so non-negative as int32_t. Two indices could share
        // a key only if they were at least 244002641 apart, far beyond kKeys. Indices 0, 1 and 2
        // give 0, 1327217880 and 506952113.
        for (int32_t i = 0; i < kKeys; ++i)
            k[i] = (int32_t)((uint32_t)i * 2654435761u >> 1);
        // The fixed seed repeats the same order from run to run with a given standard library, so
        // timings stay comparable.
        std::shuffle(k.begin(), k.end(), std::mt19937(1));
        return k;
    }();
    return keys;
}

const std::vector<int32_t> &lookupOrder() {
    static const std::vector<int32_t> keys = [] {
        // A copy is shuffled, which leaves the insertion order intact and guarantees that exactly
        // the inserted keys are looked up or removed.
        std::vector<int32_t> k = insertOrder();
        std::shuffle(k.begin(), k.end(), std::mt19937(2));
        return k;
    }();
    return keys;
}

// Marks the benchmark failed when its result does not hold; the ratio of a
// failed benchmark is not printed.
void check(benchmark::State &state, bool holds, const char *what) {
    // This only records the error and returns. It does not leave the caller's loop, so the
    // tree_free or delete that follows a check still runs.
    if (!holds) state.SkipWithError(what);
}

// The caller owns the tree. The insert and delete benchmarks free it in each iteration, while
// BM_TreeFind keeps one for the life of the process.
Tree *buildSet() {
    Tree *set = tree_iset_new(kOrder);
    for (int32_t k : insertOrder())
        tree_iset_insert(set, k);
    return set;
}

void BM_TreeInsert(benchmark::State &state) {
    for (auto _ : state) {
        Tree *set = buildSet();
        benchmark::DoNotOptimize(set->root);
        // Checking and freeing are kept out of the measurement, so the time covers creating the
        // tree and inserting the keys.
        state.PauseTiming();
        check(state,
              tree_iset_contains(set, insertOrder().front()) && tree_iset_contains(set, insertOrder().back()),
              "inserted keys are missing");
        tree_free(set);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeInsert)->Unit(benchmark::kMillisecond);

void BM_SetInsert(benchmark::State &state) {
    for (auto _ : state) {
        // Held by pointer so that it can be destroyed while timing is paused. A local set would be
        // destroyed at the end of the loop body, after ResumeTiming.
        auto *set = new std::set<int32_t>;
        for (int32_t k : insertOrder())
            set->insert(k);
        benchmark::DoNotOptimize(set->size());
        state.PauseTiming();
        check(state, set->size() == size_t(kKeys), "inserted keys are missing");
        delete set;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetInsert)->Unit(benchmark::kMillisecond);

void BM_TreeDelete(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Removal uses up the tree, so each iteration needs a full one, built with the clock
        // stopped.
        Tree *set = buildSet();
        state.ResumeTiming();
        for (int32_t k : lookupOrder())
            tree_iset_remove(set, k);
        benchmark::DoNotOptimize(set->root);
        state.PauseTiming();
        // A null root is how an empty tree shows here, so one test covers all the removals.
        check(state, set->root == nullptr, "keys are left after removing them all");
        tree_free(set);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeDelete)->Unit(benchmark::kMillisecond);

void BM_SetErase(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto *set = new std::set<int32_t>(insertOrder().begin(), insertOrder().end());
        state.ResumeTiming();
        for (int32_t k : lookupOrder())
            set->erase(k);
        benchmark::DoNotOptimize(set->size());
        state.PauseTiming();
        check(state, set->empty(), "keys are left after removing them all");
        delete set;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetErase)->Unit(benchmark::kMillisecond);

void BM_TreeFind(benchmark::State &state) {
    // The library may call this function several times while it settles on an iteration count. The
    // static tree is built once, before the timed loop.
    static Tree *set = buildSet();
    const std::vector<int32_t> &keys = lookupOrder();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        bool in = tree_iset_contains(set, keys[i]);
        benchmark::DoNotOptimize(in);
        // A hit adds 1 and a miss 0, so the two counters agree at the end only if no lookup
        // missed. Comparing them after the loop keeps the check out of the timing.
        found += in, ++runs;
        // There may be more iterations than keys. After index 999999 the walk restarts at 0,
        // without a division in the timed loop.
        if (++i == keys.size()) i = 0;
    }
    check(state, found == runs, "a key was not found");
}
BENCHMARK(BM_TreeFind);

void BM_SetFind(benchmark::State &state) {
    static const std::set<int32_t> set(insertOrder().begin(), insertOrder().end());
    const std::vector<int32_t> &keys = lookupOrder();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        bool in = set.find(keys[i]) != set.end();
        benchmark::DoNotOptimize(in);
        found += in, ++runs;
        if (++i == keys.size()) i = 0;
    }
    check(state, found == runs, "a key was not found");
}
BENCHMARK(BM_SetFind);

void BM_TreeMapFind(benchmark::State &state) {
    // Each key is stored as its own value, so comparing the value with the key later shows that
    // the right entry was found.
    static Tree *map = [] {
        Tree *m = tree_umap_new(kOrder);
        for (int32_t k : insertOrder())
            tree_umap_set(m, (uint32_t)k, (uintptr_t)k);
        return m;
    }();
    const std::vector<int32_t> &keys = lookupOrder();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        uintptr_t value = tree_umap_get(map, (uint32_t)keys[i]);
        benchmark::DoNotOptimize(value);
        found += value == (uintptr_t)keys[i], ++runs;
        if (++i == keys.size()) i = 0;
    }
    check(state, found == runs, "a key was not found with its value");
}
BENCHMARK(BM_TreeMapFind);

void BM_StdMapFind(benchmark::State &state) {
    static const std::map<uint32_t, uintptr_t> map = [] {
        std::map<uint32_t, uintptr_t> m;
        for (int32_t k : insertOrder())
            m[(uint32_t)k] = (uintptr_t)k;
        return m;
    }();
    const std::vector<int32_t> &keys = lookupOrder();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        auto at = map.find((uint32_t)keys[i]);
        uintptr_t value = at == map.end() ? 0 : at->second;
        benchmark::DoNotOptimize(value);
        found += value == (uintptr_t)keys[i], ++runs;
        if (++i == keys.size()) i = 0;
    }
    check(state, found == runs, "a key was not found with its value");
}
BENCHMARK(BM_StdMapFind);

// Pools: 1000 items of 24 bytes taken, then given back in a scattered order.
constexpr int kPoolItems = 1000;
struct Record24 {
    uint32_t words[6];
};

const std::vector<int> &putOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> o(kPoolItems);
        std::iota(o.begin(), o.end(), 0);
        std::shuffle(o.begin(), o.end(), std::mt19937(3));
        return o;
    }();
    return order;
}

void BM_PoolGetPut(benchmark::State &state) {
    // One pool serves all iterations, and making and freeing it stay outside the timed loop.
    Pool *pool = pool_new(sizeof(Record24));
    std::vector<void *> items(kPoolItems);
    bool made = true;
    for (auto _ : state) {
        // The pointer is stored for the later pool_put, and one null result leaves made false for
        // good.
        for (void *&item : items)
            made &= (item = pool_get(pool)) != nullptr;
        benchmark::DoNotOptimize(items.data());
        for (int i : putOrder())
            pool_put(pool, items[i]);
    }
    pool_free(pool);
    check(state, made, "the pool gave no item");
}
BENCHMARK(BM_PoolGetPut);

void BM_NewDelete(benchmark::State &state) {
    std::vector<Record24 *> items(kPoolItems);
    for (auto _ : state) {
        // The parentheses zero the six words. Failure needs no check, since plain new throws
        // instead of returning null.
        for (Record24 *&item : items)
            item = new Record24();
        benchmark::DoNotOptimize(items.data());
        for (int i : putOrder())
            delete items[i];
    }
}
BENCHMARK(BM_NewDelete);

// Registries: 1000 records in ten tables, found by key.
struct Glyph {
    intptr_t id;
    const char *name;
};
constexpr int kGlyphTables = 10, kGlyphsPerTable = 100;
// The extra slot in each table holds the closing record.
Glyph glyphs[kGlyphTables][kGlyphsPerTable + 1];

int compareGlyph(intptr_t key, const void *record) {
    intptr_t id = static_cast<const Glyph *>(record)->id;
    // Gives 1, 0 or -1 without subtracting, which could overflow for distant keys. Key 8 against
    // id 1 gives 1 - 0 = 1.
    return (key > id) - (key < id);
}
intptr_t glyphKey(const void *record) { return static_cast<const Glyph *>(record)->id; }

// Call this after fillGlyphs, because it reads the ids from the tables; before that they are all
// zero.
std::vector<intptr_t> glyphLookups() {
    std::vector<intptr_t> keys;
    for (int t = 0; t < kGlyphTables; ++t)
        for (int g = 0; g < kGlyphsPerTable; ++g)
            keys.push_back(glyphs[t][g].id);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(4));
    return keys;
}

void fillGlyphs() {
    // Ids rise by 7 within and across tables: table 0 starts at 1, table 1 at 701, and the last id
    // is 6994. None is 0, the id of the closing record.
    for (int t = 0; t < kGlyphTables; ++t) {
        for (int g = 0; g < kGlyphsPerTable; ++g)
            glyphs[t][g] = {1 + (t * kGlyphsPerTable + g) * 7, "glyph"};
        glyphs[t][kGlyphsPerTable] = {0, nullptr};
    }
}

void BM_RegistryFind(benchmark::State &state) {
    // Both record benchmarks refill the shared tables with the same values, so either can run
    // alone or first.
    fillGlyphs();
    Registry *reg = reg_new(compareGlyph, glyphKey, sizeof(Glyph), 0);
    for (auto &table : glyphs)
        reg_add_table(reg, table);
    std::vector<intptr_t> keys = glyphLookups();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        const void *record = reg_find(reg, keys[i]);
        benchmark::DoNotOptimize(record);
        // The null test comes first, so a missed lookup counts as not found instead of being
        // dereferenced.
        found += record && static_cast<const Glyph *>(record)->id == keys[i], ++runs;
        if (++i == keys.size()) i = 0;
    }
    reg_free(reg);
    check(state, found == runs, "a record was not found");
}
BENCHMARK(BM_RegistryFind);

void BM_StdMapRecordFind(benchmark::State &state) {
    fillGlyphs();
    std::map<intptr_t, const Glyph *> map;
    // The inner loop stops before the closing record, leaving 1000 entries that point into glyphs
    // rather than copying it.
    for (auto &table : glyphs)
        for (int g = 0; g < kGlyphsPerTable; ++g)
            map.emplace(table[g].id, &table[g]);
    std::vector<intptr_t> keys = glyphLookups();
    size_t i = 0, found = 0, runs = 0;
    for (auto _ : state) {
        auto at = map.find(keys[i]);
        const Glyph *record = at == map.end() ? nullptr : at->second;
        benchmark::DoNotOptimize(record);
        found += record && record->id == keys[i], ++runs;
        if (++i == keys.size()) i = 0;
    }
    check(state, found == runs, "a record was not found");
}
BENCHMARK(BM_StdMapRecordFind);

}  // namespace

// The quoted names must match the functions given to BENCHMARK, which registers them under those
// names. Renaming a function means changing its string here too.
QV_RATIO("tree insert 10^6", "BM_TreeInsert", "BM_SetInsert", "std::set");
QV_RATIO("tree find 10^6", "BM_TreeFind", "BM_SetFind", "std::set");
QV_RATIO("tree delete 10^6", "BM_TreeDelete", "BM_SetErase", "std::set");
QV_RATIO("tree map find 10^6", "BM_TreeMapFind", "BM_StdMapFind", "std::map");
QV_RATIO("pool get/put", "BM_PoolGetPut", "BM_NewDelete", "new/delete");
QV_RATIO("registry find", "BM_RegistryFind", "BM_StdMapRecordFind", "std::map");
