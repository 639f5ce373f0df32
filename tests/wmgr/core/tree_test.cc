// Ordered trees: the split, join and redistribute rules, randomised use
// against std::set, the integer-set and unsigned-map forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "tests/wmgr/core/tree_check.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/tree.h"

namespace {

using Keys = std::vector<int32_t>;

class TreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        live = ck_live_bytes();
        ck_error();
    }
    void TearDown() override {
        EXPECT_EQ(live, ck_live_bytes());
        // A failed ASSERT leaves a test at once, perhaps with a failure still armed. Disarming
        // here keeps it from hitting the next test.
        ck_fault_fail_at(0);
    }
    int64_t live = 0;
};

// Every look at the contents also checks the structure. If a rule is broken, the keys gathered up
// to that point are returned, so a second mismatch may follow the first.
Keys contents(const Tree *set) {
    Keys out;
    std::string why = checkTree(set, &out);
    EXPECT_EQ("", why);
    return out;
}

// Elements are stored as raw bytes and read here as int32_t, so this fits integer sets only. The
// node must not be null.
Keys nodeKeys(const TreeNode *node) {
    Keys out;
    for (int32_t i = 0; i < node->count; ++i)
        out.push_back(reinterpret_cast<const int32_t *>(node->elements)[i]);
    return out;
}

// The caller owns the tree and must free it. Keys have to be distinct, because each insertion is
// expected to report 1 for a new key.
Tree *setOf(int32_t order, const Keys &keys) {
    Tree *set = tree_iset_new(order);
    for (int32_t k : keys)
        EXPECT_EQ(1, tree_iset_insert(set, k));
    return set;
}

TEST_F(TreeTest, FullLeafSplitsIntoNewLeftNodeAndKeepsTheRight) {
    // With order 2 a node other than the root holds two to four elements. The fifth key overfills
    // the leaf: 3 moves up, with 1, 2 on its left and 4, 5 on its right.
    Tree *set = setOf(2, {1, 2, 3, 4});
    TreeNode *original = set->root;
    EXPECT_EQ(nullptr, original->children) << "a leaf has no child array";
    ASSERT_EQ(1, tree_iset_insert(set, 5));
    TreeNode *root = set->root;
    EXPECT_EQ((Keys{3}), nodeKeys(root));
    EXPECT_NE(original, root->children[0]) << "the first half moves into a new node";
    EXPECT_EQ(original, root->children[1]) << "the split node keeps the last half";
    EXPECT_EQ((Keys{1, 2}), nodeKeys(root->children[0]));
    EXPECT_EQ((Keys{4, 5}), nodeKeys(root->children[1]));
    EXPECT_EQ((Keys{1, 2, 3, 4, 5}), contents(set));
    tree_free(set);
}

TEST_F(TreeTest, DeletionJoinsOrRedistributesAsTheSiblingsAllow) {
    // Each case builds a tree of order 2 and removes one key. Removing 1 from 1 to 5 leaves {2},
    // separator 3 and {4, 5}: four elements, which fit one node, so they join. From 1 to 6 the run
    // is 2, 3, 4, 5, 6, too long for one node, so its middle, 4, becomes the separator and both
    // sides keep two.
    struct Case {
        const char *what;
        Keys build;
        int32_t remove;
        Keys root;
        // Empty when the root is itself a leaf after the removal.
        std::vector<Keys> leaves;
    } cases[] = {
        {"first child joins its right sibling", {1, 2, 3, 4, 5}, 1, {2, 3, 4, 5}, {}},
        {"first child borrows through the run's middle", {1, 2, 3, 4, 5, 6}, 1, {4}, {{2, 3}, {5, 6}}},
        {"inner element is replaced by its predecessor", {1, 2, 3, 4, 5}, 3, {1, 2, 4, 5}, {}},
        {"middle child joins the left sibling when it is not smaller",
         {1, 2, 3, 4, 5, 6, 7, 8},
         4,
         {6},
         {{1, 2, 3, 5}, {7, 8}}},
        {"middle child pairs with the larger right sibling",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         4,
         {3, 7},
         {{1, 2}, {5, 6}, {8, 9}}},
        {"last child joins its left sibling", {1, 2, 3, 4, 5}, 5, {1, 2, 3, 4}, {}},
    };
    for (const Case &c : cases) {
        Tree *set = setOf(2, c.build);
        ASSERT_EQ(1, tree_iset_remove(set, c.remove)) << c.what;
        EXPECT_EQ(c.root, nodeKeys(set->root)) << c.what;
        // An inner node has one child more than it has elements, while a leaf root has no child
        // array and must match an empty list.
        ASSERT_EQ(c.leaves.size(), set->root->children ? (size_t)set->root->count + 1 : 0u) << c.what;
        for (size_t i = 0; i < c.leaves.size(); ++i)
            EXPECT_EQ(c.leaves[i], nodeKeys(set->root->children[i])) << c.what << ", child " << i;
        Keys expected = c.build;
        // The removed key has to be in the build list, since erasing the end iterator is
        // undefined.
        expected.erase(std::find(expected.begin(), expected.end(), c.remove));
        EXPECT_EQ(expected, contents(set)) << c.what;
        tree_free(set);
    }
}

TEST_F(TreeTest, AscendingInsertsThenReverseDeletesEmptyTheTree) {
    Tree *set = tree_iset_new(8);
    Keys all;
    for (int32_t k = 1; k <= 100; ++k) {
        ASSERT_EQ(1, tree_iset_insert(set, k));
        all.push_back(k);
    }
    EXPECT_EQ(all, contents(set));
    for (int32_t k = 100; k >= 1; --k) {
        ASSERT_EQ(1, tree_iset_remove(set, k));
        // The check appends to the list it is given. The keys in it were compared before this loop
        // and are not read again, so it merely serves as a place to write.
        ASSERT_EQ("", checkTree<int32_t>(set, &all)) << "after removing " << k;
    }
    EXPECT_EQ(nullptr, set->root);
    EXPECT_EQ(0, tree_size(set));
    EXPECT_EQ(1, set->nodePool->blockCount) << "the pool keeps its last block";
    tree_free(set);
}

TEST_F(TreeTest, FindReportsTheInsertionPlace) {
    Tree *set = tree_iset_new(8);
    // The position starts with values that no search would give, so the null below proves that the
    // search wrote it. The made-up pointer is never followed.
    TreePos pos{reinterpret_cast<TreeNode *>(1), 7};
    int32_t key = 4;
    EXPECT_EQ(0, tree_find(set, &key, &pos));
    EXPECT_EQ(nullptr, pos.node) << "empty tree";
    for (int32_t k : {10, 20, 30})
        tree_iset_insert(set, k);
    key = 25;
    EXPECT_EQ(0, tree_find(set, &key, &pos));
    EXPECT_EQ(set->root, pos.node);
    // 25 belongs between 20 and 30, so the place is index 2, where 30 now stands.
    EXPECT_EQ(2, pos.index);
    key = 30;
    EXPECT_EQ(1, tree_find(set, &key, &pos));
    EXPECT_EQ(30, *static_cast<int32_t *>(tree_element(set, &pos)));
    EXPECT_EQ(0, tree_iset_insert(set, 20)) << "present";
    EXPECT_EQ(0, tree_iset_remove(set, 21)) << "absent";
    tree_clear(set);
    EXPECT_EQ(nullptr, set->root);
    // Clearing drops the elements but leaves a tree that can still be searched and must still be
    // freed.
    EXPECT_EQ(0, tree_iset_contains(set, 10));
    tree_free(set);
}

TEST_F(TreeTest, RandomInsertDeleteMatchesStdSet) {
    for (int32_t order : {1, 2, 3, 8}) {
        // A fixed seed for each order makes a failing step repeatable.
        std::mt19937 rng(1000u + (unsigned)order);
        Tree *set = tree_iset_new(order);
        std::set<int32_t> oracle;
        for (int step = 0; step < 3000; ++step) {
            // The 700 keys from -350 to 349 are few against 3000 steps, so repeated inserts and
            // removals of present keys both come up often. The cast precedes the subtraction,
            // which would otherwise be unsigned.
            int32_t key = (int32_t)(rng() % 700) - 350;
            // Grow for the first half, shrink in the second.
            bool insert = (rng() % 100) < (step < 1500 ? 65u : 30u);
            if (insert) {
                ASSERT_EQ(oracle.insert(key).second ? 1 : 0, tree_iset_insert(set, key));
            } else {
                // Erasing by key returns how many elements went, 0 or 1, which is just what the
                // removal reports.
                ASSERT_EQ((int32_t)oracle.erase(key), tree_iset_remove(set, key));
            }
            Keys got;
            std::string why = checkTree(set, &got);
            ASSERT_EQ("", why) << "order " << order << " step " << step;
            ASSERT_EQ(Keys(oracle.begin(), oracle.end()), got) << "order " << order << " step " << step;
        }
        for (int32_t k : Keys(oracle.begin(), oracle.end()))
            ASSERT_EQ(1, tree_iset_contains(set, k));
        tree_free(set);
    }
}

TEST_F(TreeTest, FailedInsertLeavesTheTreeUnchanged) {
    // Every insertion that needs a new pool block is first made to fail.
    Tree *set = tree_iset_new(1);
    int32_t failures = 0;
    for (int32_t k = 1; k <= 400; ++k) {
        Keys before = contents(set);
        ck_fault_fail_at(1);
        int32_t result = tree_iset_insert(set, k);
        // The count tells whether this insertion tried to allocate at all. Most keys go into space
        // the pool already has, and those must succeed with the failure armed.
        bool hit = ck_fault_count() >= 1;
        ck_fault_fail_at(0);
        if (hit) {
            ++failures;
            ASSERT_EQ(-1, result) << "key " << k;
            ASSERT_EQ(1, ck_error());
            ASSERT_EQ(before, contents(set)) << "failure inserting " << k;
            // The same key is tried again with the failure disarmed, which shows that the failed
            // attempt left the tree usable and the key absent.
            result = tree_iset_insert(set, k);
        }
        ASSERT_EQ(1, result) << "key " << k;
    }
    // Guards against a loop that passes because no insertion ever reached an allocation.
    EXPECT_GE(failures, 3);
    EXPECT_EQ(400, tree_size(set));
    tree_free(set);
}

TEST_F(TreeTest, UnsignedMapGetSetAddRemove) {
    Tree *map = tree_umap_new(8);
    // An absent key reads as 0, so the getter alone cannot tell it from a key stored with value 0.
    EXPECT_EQ(0u, tree_umap_get(map, 5));
    EXPECT_EQ(1, tree_umap_set(map, 5, 50));
    EXPECT_EQ(0, tree_umap_set(map, 5, 55)) << "overwrite";
    EXPECT_EQ(55u, tree_umap_get(map, 5));
    EXPECT_EQ(0, tree_umap_add(map, 5, 99)) << "present: kept";
    EXPECT_EQ(55u, tree_umap_get(map, 5));
    // This key and the next have the top bit set. A signed comparison would sort both before 1.
    EXPECT_EQ(1, tree_umap_add(map, 0xFFFFFFFFu, 1));
    EXPECT_EQ(1, tree_umap_add(map, 0x80000000u, 2));
    EXPECT_EQ(1, tree_umap_set(map, 1, 3));
    std::vector<TreeMapEntry> entries;
    ASSERT_EQ("", checkTree(map, &entries));
    std::vector<uint32_t> keys;
    for (const TreeMapEntry &e : entries)
        keys.push_back(e.key);
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 0x80000000u, 0xFFFFFFFFu}), keys) << "unsigned order";
    EXPECT_EQ(1, tree_umap_remove(map, 5));
    EXPECT_EQ(0, tree_umap_remove(map, 5));
    EXPECT_EQ(0u, tree_umap_get(map, 5));
    EXPECT_EQ(2u, tree_umap_get(map, 0x80000000u));
    tree_free(map);
}

TEST_F(TreeTest, IntegerSetOrdersSigned) {
    // The two extremes would overflow if the keys were compared by subtracting them. The lowest
    // value is written as a difference because its positive counterpart does not fit an int.
    Tree *set = setOf(8, {3, -5, 0x7fffffff, -0x7fffffff - 1, 0});
    EXPECT_EQ((Keys{-0x7fffffff - 1, -5, 0, 3, 0x7fffffff}), contents(set));
    tree_free(set);
}

}  // namespace
