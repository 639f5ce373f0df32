// Intrusive lists: the sentinel head layout and every operation.
#include <gtest/gtest.h>

#include <vector>

#include "wmgr/core/list.h"

namespace {

// Checks an intrusive list whose nodes are embedded at the start of the items, so that a node
// pointer and an item pointer are the same address. The tests link stack items and compare their
// tags in list order, while the walk checks every back link as well. The key must directly follow
// the link, because list_enqueue reads the item as a ListKeyedNode.
struct Item {
    ListNode link;
    int32_t key;
    int32_t tag;
};

Item *asItem(ListNode *n) { return reinterpret_cast<Item *>(n); }

// Tags front to back, checking the back links on the way.
std::vector<int32_t> tags(ListHead *head) {
    std::vector<int32_t> out;
    // The head doubles as the node before the first, so the first item's prev must point at it.
    ListNode *prev = reinterpret_cast<ListNode *>(head);
    // The end node is the one whose next is null; testing n->next instead of n keeps it from being
    // read as an item.
    for (ListNode *n = head->first; n->next; n = n->next) {
        EXPECT_EQ(prev, n->prev);
        out.push_back(asItem(n)->tag);
        prev = n;
    }
    EXPECT_EQ(prev, head->last);
    return out;
}

TEST(List, EmptyHeadPointsAtItsOwnWords) {
    ListHead head;
    list_init(&head);
    // The head's words overlap as two nodes: seen from its null word, next is null and prev is the
    // last pointer.
    EXPECT_EQ(reinterpret_cast<ListNode *>(&head.null), head.first);
    EXPECT_EQ(nullptr, head.null);
    EXPECT_EQ(reinterpret_cast<ListNode *>(&head), head.last);
    EXPECT_TRUE(list_is_empty(&head));
    EXPECT_EQ(nullptr, list_rem_head(&head));
    EXPECT_EQ(nullptr, list_rem_tail(&head));
    EXPECT_EQ(reinterpret_cast<ListNode *>(&head.null), head.first) << "still empty";
    EXPECT_EQ(reinterpret_cast<ListNode *>(&head), head.last);
}

TEST(List, InsertAddRemoveKeepBothDirections) {
    ListHead head;
    list_init(&head);
    Item a{{}, 0, 1}, b{{}, 0, 2}, c{{}, 0, 3}, d{{}, 0, 4};
    list_add_tail(&head, &b.link);
    list_add_head(&head, &a.link);
    list_add_tail(&head, &d.link);
    list_insert(&head, &c.link, &b.link);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), tags(&head));
    EXPECT_EQ(nullptr, head.null);
    EXPECT_EQ(nullptr, head.last->next->next) << "the last node's next is the end node";
    list_remove(&b.link);
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), tags(&head));
    EXPECT_EQ(&a.link, list_rem_head(&head));
    EXPECT_EQ(&d.link, list_rem_tail(&head));
    EXPECT_EQ((std::vector<int32_t>{3}), tags(&head));
    list_remove(&c.link);
    EXPECT_TRUE(list_is_empty(&head));
    EXPECT_EQ(reinterpret_cast<ListNode *>(&head), head.last);
}

TEST(List, EnqueueIsAscendingAndStable) {
    ListHead head;
    list_init(&head);
    Item items[] = {{{}, 5, 1}, {{}, 3, 2}, {{}, 5, 3}, {{}, 1, 4}, {{}, -7, 5}, {{}, 3, 6}};
    for (Item &item : items)
        list_enqueue(&head, reinterpret_cast<ListKeyedNode *>(&item));
    // Keys compare as signed, so -7 comes first, and equal keys keep their arrival order: tags 2
    // and 6 share key 3, tags 1 and 3 share key 5.
    EXPECT_EQ((std::vector<int32_t>{5, 4, 2, 6, 1, 3}), tags(&head));
}

}  // namespace
