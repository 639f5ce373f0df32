// Structural check of a B-tree: node counts, parent links, leaves at one
// depth, and the elements in strictly ascending order.
#ifndef QV_TESTS_WMGR_CORE_TREE_CHECK_H
#define QV_TESTS_WMGR_CORE_TREE_CHECK_H

#include <cstring>
#include <string>
#include <vector>

#include "wmgr/core/tree.h"

// Appends the elements of the tree in order (as T) to out; returns "" when
// every invariant holds, else what is wrong.
template <class T>
std::string checkTree(const Tree *tree, std::vector<T> *out) {
    struct Walk {
        const Tree *tree;
        std::vector<T> *out;
        int leafDepth = -1;
        std::string visit(const TreeNode *node, int depth) {
            bool root = node == tree->root;
            if (node->count < (root ? 1 : tree->order) || node->count > tree->maxElements)
                return "node holds " + std::to_string(node->count) + " elements";
            if (!node->elements) return "node without elements";
            for (int32_t i = 0; i <= node->count; ++i) {
                if (node->children) {
                    const TreeNode *child = node->children[i];
                    if (!child) return "null child in an inner node";
                    if (child->parent != node) return "child with a wrong parent link";
                    std::string why = visit(child, depth + 1);
                    if (!why.empty()) return why;
                }
                if (i < node->count) {
                    T value;
                    std::memcpy(&value, node->elements + (size_t)i * tree->elementSize, sizeof value);
                    out->push_back(value);
                }
            }
            if (!node->children) {
                if (leafDepth < 0) leafDepth = depth;
                if (leafDepth != depth) return "leaves at different depths";
            }
            return "";
        }
    } walk{tree, out};
    if (!tree->root) return "";
    if (tree->root->parent) return "root with a parent";
    return walk.visit(tree->root, 0);
}

#endif
