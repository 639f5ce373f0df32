/* Id registries: index records held in caller-owned tables by a key taken
 * from each record.  A table is an array of records `stride` bytes apart,
 * ended by a record whose key matches the end key; it stays owned by the
 * caller and must outlive its registration.  When two tables hold the same
 * key, the record of the table registered first is the one found. */
#ifndef QV_WMGR_REGISTRY_H
#define QV_WMGR_REGISTRY_H

#include <stdint.h>

#include "sdk/qv_abi.h"
#include "wmgr/core/tree.h"

#ifdef __cplusplus
extern "C" {
#endif

/* compare(key, record): sign as for trees. */
typedef int (*RegCompareFn)(intptr_t key, const void *record);
typedef intptr_t (*RegKeyFn)(const void *record);
typedef void (*RegHookFn)(void *record, void *context);

typedef struct Registry {
    RegCompareFn compare;
    RegKeyFn key;
    int32_t stride;
    intptr_t endKey;
    RegHookFn onAdd;    /* or null */
    RegHookFn onRemove; /* or null */
    void *context;
    Tree *tree; /* order 8, RegEntry elements */
    void **tables;
    int32_t tableCount;
    int32_t tableCapacity;
} Registry;

/* Element of a registry's tree. */
typedef struct RegEntry {
    void *record;
    Registry *registry;
} RegEntry;

/* Checkpointed: an empty registry without hooks; null on failure. */
Registry *reg_new(RegCompareFn compare, RegKeyFn key, int32_t stride, intptr_t endKey);

void reg_set_hooks(Registry *reg, RegHookFn onAdd, RegHookFn onRemove, void *context);

/* Checkpointed: indexes the records of table (the on-add hook sees each
 * record it indexes); 1, or 0 on failure, in which case the registry is as
 * before (records already indexed are taken out again, with the on-remove
 * hook). */
int32_t reg_add_table(Registry *reg, void *table);

/* Takes the table's records out of the index (the on-remove hook sees each)
 * and forgets the table.  A key that is indexed with another table's record
 * stays as it is. */
void reg_remove_table(Registry *reg, void *table);

/* The record with this key, or null. */
void *reg_find(const Registry *reg, intptr_t key);

/* Calls the on-remove hook for every record of every registered table, then
 * gives back the registry; ignores null. */
void reg_free(Registry *reg);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(Registry, 44);
QV_SDK_OFFSET(Registry, stride, 8);
QV_SDK_OFFSET(Registry, endKey, 12);
QV_SDK_OFFSET(Registry, context, 24);
QV_SDK_OFFSET(Registry, tree, 28);
QV_SDK_OFFSET(Registry, tableCapacity, 40);
QV_SDK_SIZE(RegEntry, 8);

#endif
