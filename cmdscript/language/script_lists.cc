/*
 * Makes, grows, changes, reads and frees the lists that T_LIST values and list variables point to.
 * A new list starts with no reference; the makers that copy hold one while they fill it, so that
 * releaseList can undo a half-made list, and hand it out at zero for the caller to take the first.
 * To change a variable's list, ownWritableList first makes it the variable's own; adding or
 * storing then checks the nesting before the entry is copied in. Reads hand out texts and lists as
 * temporaries, and failures come back as false or null.
 */
#include "cmdscript/language/script_lists.h"

#include <stdio.h>
#include <string.h>

#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_values.h"

Value listValue(ScriptList *list) {
    Value v = plainValue(T_LIST);
    v.word = list;
    return v;
}

ScriptList *newList(int32_t capacity) {
    ScriptList *list = (ScriptList *)scriptAlloc(sizeof(ScriptList));
    Value *items = capacity > 0 ? (Value *)scriptAlloc((size_t)capacity * sizeof(Value)) : nullptr;
    // Both blocks are asked for before the check, so whichever one was obtained is given back.
    // With capacity 0 `items` stays null without being a failure, and reserveList allocates it
    // later.
    if (!list || (capacity > 0 && !items)) {
        scriptFree(list);
        scriptFree(items);
        runError(SCRIPT_NO_MEMORY);
        return nullptr;
    }
    list->refs = 0;
    list->count = 0;
    list->capacity = capacity > 0 ? capacity : 0;
    list->depth = 0;
    list->items = items;
    list->texts = nullptr;
    return list;
}

void retainList(ScriptList *list) { list->refs++; }

namespace {

// Frees what an entry owns.
void freeOwned(const Value &entry) {
    if (entry.tag == T_OWNED_TEXT)
        scriptFree((void *)entry.text);
    else if (entry.tag == T_LIST)
        releaseList(listOf(entry));
}

}  // namespace

void clearEntry(Value &entry) {
    freeOwned(entry);
    // The tag no longer names anything owned, so freeing the list later does not free this entry a
    // second time.
    entry.tag = T_NONE;
}

void releaseList(ScriptList *list) {
    // Entries that are lists come back here through freeOwned, so the last reference to an outer
    // list also drops one from each list inside it.
    if (--list->refs > 0) return;
    // Only what the entries own is freed: the entries go with the list.
    for (int32_t i = 0; i < list->count; i++)
        freeOwned(list->items[i]);
    scriptFree(list->items);
    scriptFree(list->texts);
    scriptFree(list);
}

bool tempListValue(ScriptList *list, Value &result) {
    if (!holdTempList(list)) {
        // A list that something else holds has to survive the failure; only a fresh one is freed.
        // It gets one reference first, so that releaseList counts it down to exactly 0.
        if (list->refs == 0) {
            list->refs = 1;
            releaseList(list);
        }
        return false;
    }
    result = listValue(list);
    return true;
}

bool reserveList(ScriptList *list, int32_t more) {
    // The sum is taken in 64 bits, so a large `more` cannot wrap around and pass as fitting.
    if (list->count + (int64_t)more <= list->capacity) return true;
    if (list->count + (int64_t)more > SCRIPT_LIST_MAX) {
        runError("a list would hold more than 16777216 entries");
        return false;
    }
    // Doubling keeps a list built entry by entry linear in its length.
    int32_t capacity = list->capacity * 2 > list->count + more ? list->capacity * 2 : list->count + more;
    // With 8 entries in room for 8, one more gives 16 and twenty more give 28; the first entry of
    // an empty list gets room for 8.
    if (capacity < 8) capacity = 8;
    Value *grown = (Value *)scriptResize(list->items, (size_t)capacity * sizeof(Value));
    // On failure the old block is still valid and still in `items`, so the list stays as it was.
    if (!grown) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    list->items = grown;
    list->capacity = capacity;
    return true;
}

namespace {

// Whether `v` may go into `list` without nesting lists too deep; `list`'s
// depth then counts it.  A list being changed is held by one variable
// only (writableList), so no list around it needs its depth changed.
bool nestsWithin(ScriptList *list, const Value &v) {
    if (v.tag != T_LIST) return true;
    // A list of plain values has depth 0 and the list around it 1. With a limit of 100, a list of
    // depth 99 may still go in, one of depth 100 may not.
    int32_t depth = listOf(v)->depth + 1;
    if (depth > SCRIPT_LIST_NEST) {
        char text[80];
        snprintf(text, sizeof text, "lists are nested deeper than %d", (int)SCRIPT_LIST_NEST);
        runError(text);
        return false;
    }
    // The depth is only ever raised here: replacing a nested entry does not lower it, so it is an
    // upper limit. A copy made by copiesOf starts from 0 and counts again.
    if (depth > list->depth) list->depth = depth;
    return true;
}

// `v` as an entry owns it: a copy of a text, a reference to a list.
bool ownedCopy(const Value &v, Value &entry) {
    entry = v;
    entry.token = nullptr;
    if (isText(v)) {
        char *copy = scriptCopyText(v.text, strlen(v.text));
        // `entry` already holds the pointer borrowed from `v` at this point, so a caller must not
        // keep or count it after a false return.
        if (!copy) {
            runError(SCRIPT_NO_MEMORY);
            return false;
        }
        entry.tag = T_OWNED_TEXT;
        entry.text = copy;
    } else if (v.tag == T_LIST) {
        retainList(listOf(v));
    }
    return true;
}

}  // namespace

namespace {

// Room in the new `list` for `count` entries and a block of `bytes` for
// their texts.
bool prepareList(ScriptList *list, int32_t count, uint64_t bytes) {
    if (!reserveList(list, count)) return false;
    if (!bytes) return true;
    // A sum of lengths too large for size_t skips the allocation; `texts` then stays null and is
    // reported as out of memory.
    if (bytes < (size_t)-1 / 2) list->texts = (char *)scriptAlloc((size_t)bytes);
    if (!list->texts) runError(SCRIPT_NO_MEMORY);
    return list->texts != nullptr;
}

// A text entry at the end, its `length` characters written into the list's
// block at `at`; where the next one goes.
char *putText(ScriptList *list, char *at, const char *text, size_t length) {
    // Nothing is checked here: prepareList must have made room for the entry and for the length
    // plus one. The texts "ab" and "c" need 3 + 2 = 5 bytes and start at offsets 0 and 3.
    memcpy(at, text, length);
    at[length] = 0;
    list->items[list->count++] = textValue(at);
    return at + length + 1;
}

// A new list of copies of the `count` values `at(i)` gives.
template <typename At>
ScriptList *copiesOf(int32_t count, At at) {
    uint64_t bytes = 0;
    // The first pass only measures. The block has to have its full size from the start, because
    // entries point into it and it could not move later; `at` must therefore give the same values
    // in both passes.
    for (int32_t i = 0; i < count; i++)
        if (isText(at(i))) bytes += strlen(at(i).text) + 1;
    ScriptList *list = newList(0);
    if (!list) return nullptr;
    list->refs = 1;  // held here until it is complete
    bool ok = prepareList(list, count, bytes);
    char *block = list->texts;
    for (int32_t i = 0; ok && i < count; i++) {
        const Value &v = at(i);
        if (isText(v)) {
            block = putText(list, block, v.text, strlen(v.text));
            continue;
        }
        if (v.tag == T_LIST) {
            // The reference is taken only after the nesting check. A refused list is neither
            // retained nor counted, so releaseList below drops just the references that were
            // taken.
            if (!(ok = nestsWithin(list, v))) break;
            retainList(listOf(v));
        }
        Value &entry = list->items[list->count++];
        copyValue(entry, v);
        entry.token = nullptr;
    }
    if (!ok) {
        releaseList(list);
        return nullptr;
    }
    list->refs = 0;
    return list;
}

}  // namespace

ScriptList *listOfCopies(const Value *a, int32_t count, const Value *b, int32_t bCount) {
    if ((int64_t)count + bCount > SCRIPT_LIST_MAX) {
        runError("a list would hold more than 16777216 entries");
        return nullptr;
    }
    // Indexes run on from `a` into `b`: with 2 values in `a`, index 2 reads b[0].
    return copiesOf(count + bCount,
                    [=](int32_t i) -> const Value & { return i < count ? a[i] : b[i - count]; });
}

ScriptList *listOfCopiesAt(const Value *const *from, int32_t count) {
    return copiesOf(count, [=](int32_t i) -> const Value & { return *from[i]; });
}

ScriptList *listOfTexts(const char *const *texts, const size_t *lengths, int32_t count) {
    uint64_t bytes = 0;
    for (int32_t i = 0; i < count; i++)
        bytes += lengths[i] + 1;
    ScriptList *list = newList(0);
    if (!list) return nullptr;
    list->refs = 1;  // held here until it is complete
    if (!prepareList(list, count, bytes)) {
        releaseList(list);
        return nullptr;
    }
    char *block = list->texts;
    for (int32_t i = 0; i < count; i++)
        block = putText(list, block, texts[i], lengths[i]);
    list->refs = 0;
    return list;
}

bool appendOwnedToList(ScriptList *list, const Value &v) {
    if (!nestsWithin(list, v) || !reserveList(list, 1)) return false;
    // The copy is written into the free slot behind the last entry, and the count goes up only
    // once it succeeded, so releaseList never meets an unfinished entry.
    if (!ownedCopy(v, list->items[list->count])) return false;
    list->count++;
    return true;
}

bool storeInList(ScriptList *list, int32_t index, const Value &v) {
    Value entry;
    // The new entry is complete before the old one is cleared. A failure leaves the old entry in
    // place, and a list held only by that old entry gains its new reference before losing the old
    // one.
    if (!nestsWithin(list, v) || !ownedCopy(v, entry)) return false;
    clearEntry(list->items[index]);
    list->items[index] = entry;
    return true;
}

bool listEntryValue(const ScriptList *list, int32_t index, Value &out) {
    const Value &e = list->items[index];
    if (isText(e)) {
        const char *t = tempText(e.text, strlen(e.text));
        if (!t) return false;
        out = textValue(t);
        return true;
    }
    if (e.tag == T_LIST) return tempListValue(listOf(e), out);
    out = e;
    return true;
}

ScriptList *ownWritableList(Symbol *s, const char *command) {
    if (s->type != T_LIST) {
        char text[160];
        snprintf(text, sizeof text, "%s(): '%.63s' holds no list", command, s->name);
        runError(text);
        return nullptr;
    }
    ScriptList *list = (ScriptList *)s->pointer;
    // The count alone is not enough: listValue puts a list into a value without adding a
    // reference, so the value stack is searched as well.
    if (list->refs == 1 && !stackShowsList(list)) return list;
    ScriptList *copy = listOfCopies(list->items, list->count);
    if (!copy) return nullptr;
    copy->refs = 1;
    // The old list is let go only after the copy exists, so without memory the variable keeps what
    // it had.
    releaseVariableList(list);
    s->pointer = copy;
    return copy;
}

bool indexOutside(int32_t index, int32_t count) {
    char text[120];
    snprintf(text, sizeof text, "index %ld is outside the list of %ld entries", (long)index, (long)count);
    runError(text);
    return false;
}

bool listsEqual(const ScriptList *a, const ScriptList *b) {
    // The same shared list needs no walk, which makes comparing an assigned but unchanged list
    // cheap.
    if (a == b) return true;
    if (a->count != b->count) return false;
    for (int32_t i = 0; i < a->count; i++)
        if (!valuesEqual(a->items[i], b->items[i])) return false;
    return true;
}

namespace {

void appendQuoted(std::string &out, const char *t) {
    out += '"';
    for (; *t; t++) {
        // The text a"b is written as "a\"b". Newline and tab get their escapes below; other
        // control characters pass through unchanged.
        if (*t == '"' || *t == '\\') out += '\\';
        if (*t == '\n')
            out += "\\n";
        else if (*t == '\t')
            out += "\\t";
        else
            out += *t;
    }
    out += '"';
}

}  // namespace

void appendListText(std::string &out, const ScriptList *list) {
    out += "[:";
    for (int32_t i = 0; i < list->count; i++) {
        out += i ? ", " : " ";
        const Value &e = list->items[i];
        if (isText(e))
            appendQuoted(out, e.text);
        else
            appendValueText(out, e);
    }
    // An empty list comes out as [::] and a list holding just 1 as [: 1 :].
    out += list->count ? " :]" : ":]";
}
