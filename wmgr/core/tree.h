/* Ordered trees: B-trees over fixed-size elements with a caller-given
 * comparison, and two ready-made forms, a set of signed 32-bit integers and
 * a map from unsigned 32-bit keys to word values.  A node of order m holds
 * m to 2m elements (the root 1 to 2m) and, unless it is a leaf, one child
 * more than elements; nodes come from a pool and carry their arrays after
 * the header. */
#ifndef QV_WMGR_TREE_H
#define QV_WMGR_TREE_H

#include <stdint.h>

#include "sdk/qv_abi.h"
#include "wmgr/core/pool.h"

#ifdef __cplusplus
extern "C" {
#endif

/* compare(key, element): negative when key sorts before the element, 0 when
 * they match, positive when it sorts after. */
typedef int (*TreeCompareFn)(const void *key, const void *element);

typedef struct TreeNode {
    struct TreeNode *parent;    /* null at the root */
    struct TreeNode **children; /* count + 1 children; null in a leaf */
    unsigned char *elements;    /* room for 2 * order elements */
    int32_t count;
} TreeNode;

typedef struct Tree {
    TreeNode *root; /* null when empty */
    TreeCompareFn compare;
    Pool *nodePool;
    Pool *spareElementPool;         /* unused: nodes carry their arrays inline; null */
    Pool *spareChildPool;           /* unused: as above; null */
    unsigned char *scratchElements; /* element size * (3 * order + 1) bytes */
    TreeNode **scratchChildren;     /* 3 * order + 2 children */
    int32_t elementSize;
    int32_t order;
    int32_t maxElements; /* 2 * order */
} Tree;

/* A place in the tree: element index in node. */
typedef struct TreePos {
    TreeNode *node;
    int32_t index;
} TreePos;

/* Checkpointed: an empty tree (order at least 1); null on failure. */
Tree *tree_new(int32_t order, int32_t elementSize, TreeCompareFn compare);

/* 1 when an element matches key (*out is its place), else 0 (*out is where
 * it would be inserted; node null when the tree is empty). */
int32_t tree_find(const Tree *tree, const void *key, TreePos *out);

/* Address of the element at a place. */
void *tree_element(const Tree *tree, const TreePos *pos);

/* Checkpointed: copies element in at a place that tree_find returned for
 * its key (nothing else may change the tree in between); 1, or 0 on
 * failure, in which case the tree is unchanged. */
int32_t tree_insert(Tree *tree, const void *element, const TreePos *pos);

/* Deletes the element at a place that tree_find returned. */
void tree_delete(Tree *tree, const TreePos *pos);

/* Gives every node back and empties the tree. */
void tree_clear(Tree *tree);

/* Gives back the tree and everything it holds; ignores null. */
void tree_free(Tree *tree);

/* Number of elements. */
int32_t tree_size(const Tree *tree);

/* Set of signed 32-bit integers: tree_new(order, 4, signed comparison). */
Tree *tree_iset_new(int32_t order);
int32_t tree_iset_contains(const Tree *set, int32_t value);
/* Checkpointed: 1 when inserted, 0 when present, -1 on failure. */
int32_t tree_iset_insert(Tree *set, int32_t value);
/* 1 when removed, 0 when absent. */
int32_t tree_iset_remove(Tree *set, int32_t value);

/* Map from unsigned 32-bit keys to word values (pointers fit). */
typedef struct TreeMapEntry {
    uint32_t key;
    uintptr_t value;
} TreeMapEntry;

Tree *tree_umap_new(int32_t order);
/* The value of key, 0 when absent. */
uintptr_t tree_umap_get(const Tree *map, uint32_t key);
/* Checkpointed: inserts or overwrites; 1 when it inserted, 0 when it
 * overwrote, -1 on failure. */
int32_t tree_umap_set(Tree *map, uint32_t key, uintptr_t value);
/* Checkpointed: inserts only when absent; 1 when it inserted, 0 when
 * present (the value is kept), -1 on failure. */
int32_t tree_umap_add(Tree *map, uint32_t key, uintptr_t value);
/* 1 when removed, 0 when absent. */
int32_t tree_umap_remove(Tree *map, uint32_t key);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(TreeNode, 16);
QV_SDK_SIZE(Tree, 40);
QV_SDK_OFFSET(Tree, compare, 4);
QV_SDK_OFFSET(Tree, nodePool, 8);
QV_SDK_OFFSET(Tree, scratchElements, 20);
QV_SDK_OFFSET(Tree, elementSize, 28);
QV_SDK_OFFSET(Tree, maxElements, 36);
QV_SDK_SIZE(TreeMapEntry, 8);

#endif
