/* Limits and error codes of the window and display library, in one place:
 * the checkpoint stacks, the heap compaction threshold, the container
 * constants, and the codes a failure leaves in the error code variable. */
#ifndef QV_WMGR_CORE_LIMITS_H
#define QV_WMGR_CORE_LIMITS_H

/* Checkpoint stack: room for 60 entries and 180 undo actions; opening a
 * checkpoint beyond the nesting limit, or registering an action beyond the
 * actions limit, ends the process with CK_OVERFLOW_EXIT. */
#define CK_MAX_CHECKPOINTS 60
#define CK_MAX_ACTIONS 180
#define CK_NESTING_LIMIT 56  /* open checkpoints: top index at most 55 */
#define CK_ACTIONS_LIMIT 171 /* pending undo actions: action index at most 170 */
#define CK_OVERFLOW_EXIT 10
#define CK_NESTING_MESSAGE "Checkpoint nesting overflow"
#define CK_ACTIONS_MESSAGE "Checkpoint actions overflow"

/* Bytes given back through ck_free after which the heap is compacted. */
#define CK_COMPACT_THRESHOLD 0x400000

/* Size of the module buffer that ck_trace formats into. */
#define CK_TRACE_BUFFER 512

/* Pools: slots per block are POOL_BLOCK_BYTES / (item size + 8) + 1, at
 * least POOL_MIN_ITEMS; a released item is filled with POOL_FREED_FILL. */
#define POOL_BLOCK_BYTES 2000
#define POOL_MIN_ITEMS 10
#define POOL_FREED_FILL 0xBB

/* Id registries: order of their tree, growth step of the table array. */
#define REG_TREE_ORDER 8
#define REG_TABLE_GROWTH 10

/* Error codes (ck_fail, ck_error). */
enum {
    CK_ERR_NONE = 0,
    CK_ERR_RESOURCE = 1,          /* memory, a window, DC, brush, pen, palette, bitmap,
                                     memory DC or cursor cannot be created */
    CK_ERR_MENU_CLASS = 5,        /* the "PopupMenu" class cannot be registered */
    CK_ERR_WINDOW_CLASS = 6660,   /* one of the four window classes cannot be registered */
    CK_ERR_PALETTE_DEFINE = 6661, /* palette defined twice, or larger than the free entries */
    CK_ERR_PALETTE_CREATE = 6662, /* the shared palette cannot be created when first realised */
    CK_ERR_WINDOW_DC = 6664,      /* a window's device context cannot be obtained */
    CK_ERR_ATTACHED = 7704,       /* window-manager attach: already attached */
    CK_ERR_MAGIC = 7705,          /* window-manager attach: wrong magic */
    CK_ERR_VERSION = 7706,        /* window-manager attach: wrong version */
    CK_ERR_LOCALE = 7707          /* the runtime locale cannot be set at start */
};

#endif
