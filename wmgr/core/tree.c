/* Ordered trees (B-trees).  A node of order m holds up to 2m elements; a
 * full node splits around its middle element, and a non-root node that
 * falls below m elements is joined with or balanced against a sibling.
 * Insertion first reserves every node a split may need, so it either
 * succeeds or leaves the tree as it was. */
#include "wmgr/core/tree.h"

#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"

static size_t child_bytes(int32_t order) {
    return ((size_t)(2 * order + 1) * sizeof(TreeNode *) + 7) & ~(size_t)7;
}

static unsigned char *element_at(const Tree *tree, const TreeNode *node, int32_t index) {
    return node->elements + (size_t)index * (size_t)tree->elementSize;
}

static void copy_elements(const Tree *tree, void *to, const void *from, int32_t count) {
    memmove(to, from, (size_t)count * (size_t)tree->elementSize);
}

static void pool_free_action(void *pool, void *unused) {
    (void)unused;
    pool_free((Pool *)pool);
}

Tree *tree_new(int32_t order, int32_t elementSize, TreeCompareFn compare) {
    Tree *tree;
    uint64_t nodeBytes;
    CK_OPERATION(NULL);
    if (order < 1 || order > 0x10000 || elementSize < 0) ck_fail(CK_ERR_RESOURCE);
    nodeBytes = sizeof(TreeNode) + (uint64_t)child_bytes(order) + 2 * (uint64_t)order * (uint64_t)elementSize;
    if (nodeBytes > 0x7fffffff / 16 - 64) ck_fail(CK_ERR_RESOURCE);
    tree = (Tree *)ck_alloc(sizeof *tree);
    ck_action(ck_free_action, tree, CK_WORD(sizeof *tree));
    tree->compare = compare;
    tree->elementSize = elementSize;
    tree->order = order;
    tree->maxElements = 2 * order;
    tree->nodePool = pool_new((int32_t)nodeBytes);
    ck_action(pool_free_action, tree->nodePool, NULL);
    tree->scratchElements = (unsigned char *)ck_alloc((uint32_t)elementSize * (uint32_t)(3 * order + 1));
    ck_action(ck_free_action, tree->scratchElements, CK_WORD(elementSize * (3 * order + 1)));
    tree->scratchChildren = (TreeNode **)ck_alloc((uint32_t)((3 * order + 2) * sizeof(TreeNode *)));
    CK_RETURN(tree);
}

/* A node from the pool; the caller has reserved it, so this cannot fail. */
static TreeNode *node_new(Tree *tree, int leaf) {
    TreeNode *node = (TreeNode *)pool_get(tree->nodePool);
    unsigned char *arrays = (unsigned char *)(node + 1);
    node->children = leaf ? NULL : (TreeNode **)(void *)arrays;
    node->elements = arrays + child_bytes(tree->order);
    return node;
}

static void node_free(Tree *tree, TreeNode *node) { pool_put(tree->nodePool, node); }

static int32_t child_index(const TreeNode *parent, const TreeNode *child) {
    int32_t i = 0;
    while (parent->children[i] != child)
        i++;
    return i;
}

/* Gives count children starting at from[0] to node, as its children from
 * index at on. */
static void adopt(TreeNode *node, int32_t at, TreeNode *const *from, int32_t count) {
    int32_t i;
    for (i = 0; i < count; i++) {
        node->children[at + i] = from[i];
        from[i]->parent = node;
    }
}

int32_t tree_find(const Tree *tree, const void *key, TreePos *out) {
    TreeNode *node = tree->root;
    if (!node) {
        out->node = NULL;
        out->index = 0;
        return 0;
    }
    for (;;) {
        /* The first element the key does not sort after: found when it
         * matches, else the child to descend into.  Elements are sorted, so
         * halving the range finds the same index as a scan in order. */
        int32_t low = 0, high = node->count;
        while (low < high) {
            int32_t mid = (low + high) / 2;
            int c = tree->compare(key, element_at(tree, node, mid));
            if (c == 0) {
                out->node = node;
                out->index = mid;
                return 1;
            }
            if (c < 0)
                high = mid;
            else
                low = mid + 1;
        }
        if (!node->children || !node->children[low]) {
            out->node = node;
            out->index = low;
            return 0;
        }
        node = node->children[low];
    }
}

void *tree_element(const Tree *tree, const TreePos *pos) { return element_at(tree, pos->node, pos->index); }

/* Nodes an insertion into leaf will split, plus a new root when the root
 * splits too. */
static int32_t nodes_needed(const Tree *tree, const TreeNode *leaf) {
    int32_t needed = 0;
    while (leaf && leaf->count == tree->maxElements) {
        needed++;
        leaf = leaf->parent;
    }
    return leaf ? needed : needed + 1;
}

/* Inserts element at index of node with `left` as the child to its left,
 * splitting full nodes upward. */
static void insert_into(Tree *tree, TreeNode *node, int32_t index, const void *element, TreeNode *left) {
    const int32_t order = tree->order;
    /* The element going up waits in the last scratch slot, past the 2m + 1 gathered. */
    unsigned char *up = tree->scratchElements + (size_t)(3 * order) * (size_t)tree->elementSize;
    for (;;) {
        unsigned char *scratch = tree->scratchElements;
        TreeNode **kids = tree->scratchChildren;
        TreeNode *parent, *newLeft;
        if (node->count < tree->maxElements) {
            copy_elements(tree, element_at(tree, node, index + 1), element_at(tree, node, index),
                          node->count - index);
            copy_elements(tree, element_at(tree, node, index), element, 1);
            if (node->children) {
                memmove(&node->children[index + 1], &node->children[index],
                        (size_t)(node->count + 1 - index) * sizeof(TreeNode *));
                adopt(node, index, &left, 1);
            }
            node->count++;
            return;
        }
        /* Gather the 2m + 1 elements (and 2m + 2 children) in order. */
        copy_elements(tree, scratch, node->elements, index);
        copy_elements(tree, scratch + (size_t)index * tree->elementSize, element, 1);
        copy_elements(tree, scratch + (size_t)(index + 1) * tree->elementSize, element_at(tree, node, index),
                      node->count - index);
        if (node->children) {
            memcpy(kids, node->children, (size_t)index * sizeof(TreeNode *));
            kids[index] = left;
            memcpy(kids + index + 1, node->children + index,
                   (size_t)(node->count + 1 - index) * sizeof(TreeNode *));
        }
        /* The first m go into a new node, element m goes up, the node keeps the last m. */
        newLeft = node_new(tree, node->children == NULL);
        copy_elements(tree, newLeft->elements, scratch, order);
        copy_elements(tree, node->elements, scratch + (size_t)(order + 1) * tree->elementSize, order);
        copy_elements(tree, up, scratch + (size_t)order * tree->elementSize, 1);
        if (node->children) {
            adopt(newLeft, 0, kids, order + 1);
            adopt(node, 0, kids + order + 1, order + 1);
        }
        newLeft->count = order;
        node->count = order;
        parent = node->parent;
        if (!parent) {
            TreeNode *root = node_new(tree, 0);
            copy_elements(tree, root->elements, up, 1);
            adopt(root, 0, &newLeft, 1);
            adopt(root, 1, &node, 1);
            root->count = 1;
            tree->root = root;
            return;
        }
        index = child_index(parent, node);
        element = up;
        left = newLeft;
        node = parent;
    }
}

int32_t tree_insert(Tree *tree, const void *element, const TreePos *pos) {
    if (!pos->node) {
        if (tree->root || !pool_reserve(tree->nodePool, 1)) return 0;
        tree->root = node_new(tree, 1);
        copy_elements(tree, tree->root->elements, element, 1);
        tree->root->count = 1;
        return 1;
    }
    if (!pool_reserve(tree->nodePool, nodes_needed(tree, pos->node))) return 0;
    insert_into(tree, pos->node, pos->index, element, NULL);
    return 1;
}

/* Removes element index of node and the child to its right. */
static void remove_from(Tree *tree, TreeNode *node, int32_t index) {
    copy_elements(tree, element_at(tree, node, index), element_at(tree, node, index + 1),
                  node->count - index - 1);
    if (node->children)
        memmove(&node->children[index + 1], &node->children[index + 2],
                (size_t)(node->count - index - 1) * sizeof(TreeNode *));
    node->count--;
}

/* Moves the separator at index of parent and all of right into left, and
 * frees right. */
static void join(Tree *tree, TreeNode *parent, int32_t index, TreeNode *left, TreeNode *right) {
    copy_elements(tree, element_at(tree, left, left->count), element_at(tree, parent, index), 1);
    copy_elements(tree, element_at(tree, left, left->count + 1), right->elements, right->count);
    if (left->children) adopt(left, left->count + 1, right->children, right->count + 1);
    left->count += 1 + right->count;
    node_free(tree, right);
    remove_from(tree, parent, index);
}

/* Spreads the elements of left and right and the separator at index of
 * parent over the two; the middle one of the run becomes the separator. */
static void redistribute(Tree *tree, TreeNode *parent, int32_t index, TreeNode *left, TreeNode *right) {
    unsigned char *scratch = tree->scratchElements;
    TreeNode **kids = tree->scratchChildren;
    const size_t size = (size_t)tree->elementSize;
    int32_t total = left->count + 1 + right->count;
    int32_t middle = total / 2;
    copy_elements(tree, scratch, left->elements, left->count);
    copy_elements(tree, scratch + (size_t)left->count * size, element_at(tree, parent, index), 1);
    copy_elements(tree, scratch + (size_t)(left->count + 1) * size, right->elements, right->count);
    if (left->children) {
        memcpy(kids, left->children, (size_t)(left->count + 1) * sizeof(TreeNode *));
        memcpy(kids + left->count + 1, right->children, (size_t)(right->count + 1) * sizeof(TreeNode *));
    }
    copy_elements(tree, left->elements, scratch, middle);
    copy_elements(tree, element_at(tree, parent, index), scratch + (size_t)middle * size, 1);
    copy_elements(tree, right->elements, scratch + (size_t)(middle + 1) * size, total - middle - 1);
    if (left->children) {
        adopt(left, 0, kids, middle + 1);
        adopt(right, 0, kids + middle + 1, total - middle);
    }
    left->count = middle;
    right->count = total - middle - 1;
}

/* Restores the node counts from node upward after a deletion. */
static void rebalance(Tree *tree, TreeNode *node) {
    for (;;) {
        TreeNode *parent = node->parent, *left, *right;
        int32_t at, separator;
        if (!parent) {
            if (node->count == 0) {
                tree->root = node->children ? node->children[0] : NULL;
                if (tree->root) tree->root->parent = NULL;
                node_free(tree, node);
            }
            return;
        }
        if (node->count >= tree->order) return;
        at = child_index(parent, node);
        if (at == 0) {
            separator = 0;
        } else if (at == parent->count) {
            separator = at - 1;
        } else {
            separator = parent->children[at - 1]->count >= parent->children[at + 1]->count ? at - 1 : at;
        }
        left = parent->children[separator];
        right = parent->children[separator + 1];
        if (left->count + right->count < tree->maxElements) {
            join(tree, parent, separator, left, right);
            node = parent;
        } else {
            redistribute(tree, parent, separator, left, right);
            return;
        }
    }
}

void tree_delete(Tree *tree, const TreePos *pos) {
    TreeNode *node = pos->node;
    int32_t index = pos->index;
    if (node->children) {
        /* Take the predecessor's place: the last element of the rightmost leaf left of it. */
        TreeNode *leaf = node->children[index];
        while (leaf->children)
            leaf = leaf->children[leaf->count];
        copy_elements(tree, element_at(tree, node, index), element_at(tree, leaf, leaf->count - 1), 1);
        node = leaf;
        index = leaf->count - 1;
    }
    remove_from(tree, node, index);
    rebalance(tree, node);
}

static void free_subtree(Tree *tree, TreeNode *node) {
    int32_t i;
    if (node->children)
        for (i = 0; i <= node->count; i++)
            free_subtree(tree, node->children[i]);
    node_free(tree, node);
}

void tree_clear(Tree *tree) {
    if (tree->root) free_subtree(tree, tree->root);
    tree->root = NULL;
}

void tree_free(Tree *tree) {
    if (!tree) return;
    tree_clear(tree);
    pool_free(tree->nodePool);
    ck_free(tree->scratchElements, (uint32_t)tree->elementSize * (uint32_t)(3 * tree->order + 1));
    ck_free(tree->scratchChildren, (uint32_t)((3 * tree->order + 2) * sizeof(TreeNode *)));
    ck_free(tree, sizeof *tree);
}

static int32_t subtree_size(const TreeNode *node) {
    int32_t i, total = node->count;
    if (node->children)
        for (i = 0; i <= node->count; i++)
            total += subtree_size(node->children[i]);
    return total;
}

int32_t tree_size(const Tree *tree) { return tree->root ? subtree_size(tree->root) : 0; }
