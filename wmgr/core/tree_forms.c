/* The two ready-made trees: a set of signed 32-bit integers and a map from
 * unsigned 32-bit keys to word values. */
#include "wmgr/core/tree.h"

/* Wraps the generic tree in typed calls, each form with its own comparison. Every change looks its
   key up first and passes the place found straight on to the insertion or deletion, so the tree
   must not change between the two calls. */
static int iset_compare(const void *key, const void *element) {
    int32_t a = *(const int32_t *)key, b = *(const int32_t *)element;
    /* Subtracting could overflow; with a = -2147483648 and b = 1 this gives 0 - 1 = -1. */
    return (a > b) - (a < b);
}

Tree *tree_iset_new(int32_t order) { return tree_new(order, (int32_t)sizeof(int32_t), iset_compare); }

int32_t tree_iset_contains(const Tree *set, int32_t value) {
    TreePos pos;
    return tree_find(set, &value, &pos);
}

int32_t tree_iset_insert(Tree *set, int32_t value) {
    TreePos pos;
    if (tree_find(set, &value, &pos)) return 0;
    return tree_insert(set, &value, &pos) ? 1 : -1;
}

int32_t tree_iset_remove(Tree *set, int32_t value) {
    TreePos pos;
    if (!tree_find(set, &value, &pos)) return 0;
    tree_delete(set, &pos);
    return 1;
}

static int umap_compare(const void *key, const void *element) {
    /* The key is a bare integer while the element is a whole entry, so a lookup needs no value. */
    uint32_t a = *(const uint32_t *)key, b = ((const TreeMapEntry *)element)->key;
    return (a > b) - (a < b);
}

Tree *tree_umap_new(int32_t order) { return tree_new(order, (int32_t)sizeof(TreeMapEntry), umap_compare); }

uintptr_t tree_umap_get(const Tree *map, uint32_t key) {
    TreePos pos;
    /* A stored value of 0 reads the same as an absent key. */
    return tree_find(map, &key, &pos) ? ((TreeMapEntry *)tree_element(map, &pos))->value : 0;
}

static int32_t umap_put(Tree *map, uint32_t key, uintptr_t value, int overwrite) {
    TreePos pos;
    TreeMapEntry entry;
    if (tree_find(map, &key, &pos)) {
        /* Only the value changes, so the entry keeps its sorted place. */
        if (overwrite) ((TreeMapEntry *)tree_element(map, &pos))->value = value;
        return 0;
    }
    entry.key = key;
    entry.value = value;
    return tree_insert(map, &entry, &pos) ? 1 : -1;
}

int32_t tree_umap_set(Tree *map, uint32_t key, uintptr_t value) { return umap_put(map, key, value, 1); }

int32_t tree_umap_add(Tree *map, uint32_t key, uintptr_t value) { return umap_put(map, key, value, 0); }

int32_t tree_umap_remove(Tree *map, uint32_t key) {
    TreePos pos;
    if (!tree_find(map, &key, &pos)) return 0;
    tree_delete(map, &pos);
    return 1;
}
