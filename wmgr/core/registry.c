/* Id registries over an order-8 tree of (record, registry) elements. */
#include "wmgr/core/registry.h"

#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"

static int entry_compare(const void *key, const void *element) {
    const RegEntry *entry = (const RegEntry *)element;
    return entry->registry->compare(*(const intptr_t *)key, entry->record);
}

Registry *reg_new(RegCompareFn compare, RegKeyFn key, int32_t stride, intptr_t endKey) {
    Registry *reg;
    CK_OPERATION(NULL);
    reg = (Registry *)ck_alloc(sizeof *reg);
    ck_action(ck_free_action, reg, CK_WORD(sizeof *reg));
    reg->compare = compare;
    reg->key = key;
    reg->stride = stride;
    reg->endKey = endKey;
    reg->tree = tree_new(REG_TREE_ORDER, (int32_t)sizeof(RegEntry), entry_compare);
    CK_RETURN(reg);
}

void reg_set_hooks(Registry *reg, RegHookFn onAdd, RegHookFn onRemove, void *context) {
    reg->onAdd = onAdd;
    reg->onRemove = onRemove;
    reg->context = context;
}

static int table_ended(const Registry *reg, const unsigned char *record) {
    return reg->compare(reg->endKey, record) == 0;
}

/* Takes out of the index every record of table that is indexed with that
 * very record (a key held by another table's record stays). */
static void unindex_table(Registry *reg, void *table) {
    unsigned char *record;
    for (record = (unsigned char *)table; !table_ended(reg, record); record += reg->stride) {
        intptr_t key = reg->key(record);
        TreePos pos;
        if (!tree_find(reg->tree, &key, &pos) ||
            ((RegEntry *)tree_element(reg->tree, &pos))->record != record)
            continue;
        tree_delete(reg->tree, &pos);
        if (reg->onRemove) reg->onRemove(record, reg->context);
    }
}

/* What the undo of a failed reg_add_table needs: the table, and the record
 * whose on-add hook ran but which is not indexed yet. */
typedef struct AddProgress {
    Registry *reg;
    void *table;
    unsigned char *hookedRecord;
} AddProgress;

static void undo_add_table(void *progress, void *unused) {
    AddProgress *p = (AddProgress *)progress;
    (void)unused;
    unindex_table(p->reg, p->table);
    if (p->hookedRecord && p->reg->onRemove) p->reg->onRemove(p->hookedRecord, p->reg->context);
}

int32_t reg_add_table(Registry *reg, void *table) {
    unsigned char *record;
    AddProgress progress;
    CK_OPERATION(0);
    if (reg->tableCount == reg->tableCapacity) {
        reg->tables =
            (void **)ck_realloc(reg->tables, (uint32_t)(reg->tableCapacity * sizeof(void *)),
                                (uint32_t)((reg->tableCapacity + REG_TABLE_GROWTH) * sizeof(void *)));
        reg->tableCapacity += REG_TABLE_GROWTH;
    }
    /* The undo runs before the jump, while this frame still holds progress. */
    progress.reg = reg;
    progress.table = table;
    progress.hookedRecord = NULL;
    ck_action(undo_add_table, &progress, NULL);
    for (record = (unsigned char *)table; !table_ended(reg, record); record += reg->stride) {
        intptr_t key = reg->key(record);
        TreePos pos;
        RegEntry entry;
        if (tree_find(reg->tree, &key, &pos)) continue;
        if (reg->onAdd) {
            reg->onAdd(record, reg->context);
            if (tree_find(reg->tree, &key, &pos)) continue; /* the hook indexed it */
            progress.hookedRecord = record;
        }
        entry.record = record;
        entry.registry = reg;
        tree_insert(reg->tree, &entry, &pos);
        progress.hookedRecord = NULL;
    }
    reg->tables[reg->tableCount++] = table;
    CK_RETURN(1);
}

void reg_remove_table(Registry *reg, void *table) {
    int32_t i;
    unindex_table(reg, table);
    for (i = 0; i < reg->tableCount; i++) {
        if (reg->tables[i] != table) continue;
        memmove(&reg->tables[i], &reg->tables[i + 1], (size_t)(reg->tableCount - i - 1) * sizeof(void *));
        reg->tableCount--;
        return;
    }
}

/* The tree search of tree_find, calling the registry's comparison on the
 * records directly instead of through the tree's element comparison. */
void *reg_find(const Registry *reg, intptr_t key) {
    const RegCompareFn compare = reg->compare;
    const TreeNode *node = reg->tree->root;
    while (node) {
        const RegEntry *entries = (const RegEntry *)(const void *)node->elements;
        int32_t low = 0, high = node->count;
        while (low < high) {
            int32_t mid = (low + high) / 2;
            int c = compare(key, entries[mid].record);
            if (c == 0) return entries[mid].record;
            if (c < 0)
                high = mid;
            else
                low = mid + 1;
        }
        node = node->children ? node->children[low] : NULL;
    }
    return NULL;
}

void reg_free(Registry *reg) {
    int32_t i;
    if (!reg) return;
    if (reg->onRemove) {
        for (i = 0; i < reg->tableCount; i++) {
            unsigned char *record;
            for (record = (unsigned char *)reg->tables[i]; !table_ended(reg, record); record += reg->stride)
                reg->onRemove(record, reg->context);
        }
    }
    tree_free(reg->tree);
    ck_free(reg->tables, (uint32_t)(reg->tableCapacity * sizeof(void *)));
    ck_free(reg, sizeof *reg);
}
