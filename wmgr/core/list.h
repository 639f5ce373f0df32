/* Intrusive doubly linked lists.  A node begins with its next and previous
 * links, followed by the owner's fields; sorted lists read a 32-bit signed
 * key in the word after the links (ListKeyedNode).
 *
 * The head is three words: first node, a word that is always null, last
 * node.  It doubles as two sentinel nodes: the head itself is a node whose
 * next is the first real node, and &head->null is the end node, whose next
 * is null and whose previous is the last real node.  An empty list has
 * first == &head->null and last == (ListNode *)head.  Iteration:
 *
 *     for (ListNode *n = head.first; n->next; n = n->next) ... */
#ifndef QV_WMGR_LIST_H
#define QV_WMGR_LIST_H

#include <stdint.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ListNode {
    struct ListNode *next;
    struct ListNode *prev;
} ListNode;

typedef struct ListHead {
    ListNode *first;
    ListNode *null; /* always null: the end node's next */
    ListNode *last;
} ListHead;

/* A node of a sorted list: the key follows the links. */
typedef struct ListKeyedNode {
    ListNode link;
    int32_t key;
} ListKeyedNode;

/* Makes the list empty. */
void list_init(ListHead *head);

/* Links node after `after`; a null `after` means at the front. */
void list_insert(ListHead *head, ListNode *node, ListNode *after);

void list_add_head(ListHead *head, ListNode *node);
void list_add_tail(ListHead *head, ListNode *node);

/* Inserts in ascending key order, after every node whose key is lower or
 * equal (stable). */
void list_enqueue(ListHead *head, ListKeyedNode *node);

/* Unlinks the node from whatever list holds it. */
void list_remove(ListNode *node);

/* Unlink and return the first / last node, or null when the list is empty. */
ListNode *list_rem_head(ListHead *head);
ListNode *list_rem_tail(ListHead *head);

/* 1 when the list holds no node. */
int32_t list_is_empty(const ListHead *head);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(ListNode, 8);
QV_SDK_SIZE(ListHead, 12);
QV_SDK_OFFSET(ListHead, first, 0);
QV_SDK_OFFSET(ListHead, null, 4);
QV_SDK_OFFSET(ListHead, last, 8);
QV_SDK_OFFSET(ListKeyedNode, key, 8);

#endif
