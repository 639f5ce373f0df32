/* Intrusive lists over a three-word head that doubles as the two sentinel
 * nodes.  Links are read and written as plain pointer words, so that the
 * head's words and the nodes' links are the same objects to the compiler. */
#include "wmgr/core/list.h"

#include <stddef.h>

static ListNode **next_of(void *node) { return (ListNode **)node; }
static ListNode **prev_of(void *node) { return (ListNode **)node + 1; }

/* The head as the node before the first real node, and the end node. */
static ListNode *front_sentinel(ListHead *head) { return (ListNode *)(void *)head; }
static ListNode *end_sentinel(ListHead *head) { return (ListNode *)(void *)&head->null; }

void list_init(ListHead *head) {
    *next_of(front_sentinel(head)) = end_sentinel(head);
    *next_of(end_sentinel(head)) = NULL;
    *prev_of(end_sentinel(head)) = front_sentinel(head);
}

void list_insert(ListHead *head, ListNode *node, ListNode *after) {
    ListNode *before;
    if (!after) after = front_sentinel(head);
    before = *next_of(after);
    *next_of(node) = before;
    *prev_of(node) = after;
    *prev_of(before) = node;
    *next_of(after) = node;
}

void list_add_head(ListHead *head, ListNode *node) { list_insert(head, node, NULL); }

void list_add_tail(ListHead *head, ListNode *node) { list_insert(head, node, *prev_of(end_sentinel(head))); }

void list_enqueue(ListHead *head, ListKeyedNode *node) {
    ListNode *at = *next_of(front_sentinel(head));
    while (*next_of(at) && ((ListKeyedNode *)at)->key <= node->key)
        at = *next_of(at);
    list_insert(head, &node->link, *prev_of(at));
}

void list_remove(ListNode *node) {
    ListNode *next = *next_of(node);
    ListNode *prev = *prev_of(node);
    *next_of(prev) = next;
    *prev_of(next) = prev;
}

ListNode *list_rem_head(ListHead *head) {
    ListNode *node = *next_of(front_sentinel(head));
    if (!*next_of(node)) return NULL;
    list_remove(node);
    return node;
}

ListNode *list_rem_tail(ListHead *head) {
    ListNode *node = *prev_of(end_sentinel(head));
    if (!*prev_of(node)) return NULL;
    list_remove(node);
    return node;
}

int32_t list_is_empty(const ListHead *head) { return head->first->next == NULL; }
