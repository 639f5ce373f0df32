// Lists: ordered sequences of values of any kind, lists included.  A list
// is shared by every variable, entry and temporary that holds it (a count
// of references) and copied only when one of them changes it, so that an
// assigned list behaves as a copy while assigning costs nothing.
//
// An entry owns what it holds: a text entry its own copy of the text (or,
// in a list made at once, a place in the one block that holds the texts of
// all its entries), a list entry one reference to that list.
#ifndef QV_CMDSCRIPT_SCRIPT_LISTS_H
#define QV_CMDSCRIPT_SCRIPT_LISTS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cmdscript/language/script_program.h"
#include "cmdscript/language/script_values.h"

struct ScriptList {
    int32_t refs;
    int32_t count;
    int32_t capacity;
    int32_t depth;  // levels of lists inside it (0: none), at most SCRIPT_LIST_NEST
    Value *items;
    // The texts of the entries it was made with, one after the other, each
    // ending in a zero: their entries have the tag T_TEXT and free nothing
    // of their own (entries added later own their texts, T_OWNED_TEXT).
    char *texts;
};

inline bool isList(const Value &v) { return v.tag == T_LIST; }
inline ScriptList *listOf(const Value &v) { return (ScriptList *)v.word; }
Value listValue(ScriptList *list);

// A new empty list with room for `capacity` entries and no reference yet;
// null (with the module's out-of-memory error) without memory.
ScriptList *newList(int32_t capacity);
void retainList(ScriptList *list);
// Drops one reference; the last one frees the list and its entries.
void releaseList(ScriptList *list);

// `list` as the result of a built-in: held by the run until the statement
// ends.  False (with an error, the list freed if nothing holds it) without
// memory.
bool tempListValue(ScriptList *list, Value &result);

// Room for `more` entries; false with an error when the list would grow
// beyond SCRIPT_LIST_MAX or without memory.
bool reserveList(ScriptList *list, int32_t more);
// Lists go at most this deep inside one another, so that freeing, showing
// and comparing them, which walk them, stay within the machine's stack.
enum { SCRIPT_LIST_NEST = 100 };

// New lists (no reference yet) of copies of values: of `count` values at
// `a` and then `bCount` at `b`, or of the values `from` points to.  Their
// texts go into the list's one block.  Null (with an error) without
// memory, or where the list would be too long or nest lists too deep.
ScriptList *listOfCopies(const Value *a, int32_t count, const Value *b = nullptr, int32_t bCount = 0);
ScriptList *listOfCopiesAt(const Value *const *from, int32_t count);
// A new list (no reference yet) of `count` texts, text i the `lengths[i]`
// characters at `texts[i]`, in the list's one block; null (with an error)
// as listOfCopies.
ScriptList *listOfTexts(const char *const *texts, const size_t *lengths, int32_t count);

// Adds a copy of `v` at the end (room already reserved, or made here).
bool appendOwnedToList(ScriptList *list, const Value &v);
inline bool appendToList(ScriptList *list, const Value &v) {
    if (list->count < list->capacity && !isText(v) && v.tag != T_LIST) {
        // Owns nothing and nests nothing: copied as it is.
        Value &entry = list->items[list->count++];
        copyValue(entry, v);
        entry.token = nullptr;
        return true;
    }
    return appendOwnedToList(list, v);
}
// Puts a copy of `v` in entry `index` (within the list), freeing the old.
bool storeInList(ScriptList *list, int32_t index, const Value &v);
// The value of entry `index` as an expression sees it: texts and lists
// are handed out as temporaries, so that a later change of the list
// cannot take them from under the value stack.
bool listEntryValue(const ScriptList *list, int32_t index, Value &out);
// Frees what an entry owns.
void clearEntry(Value &entry);

// Whether a value-stack entry shows `list`.
inline bool stackShowsList(const ScriptList *list) {
    for (int32_t i = 0; i < g_script.valueTop; i++)
        if (g_script.values[i].tag == T_LIST && g_script.values[i].word == list) return true;
    return false;
}

// The list of the variable `s` made its own (copied when anything else
// shows it), ready to be changed; null (with an error) when `s` holds no
// list or without memory.
ScriptList *ownWritableList(Symbol *s, const char *command);
inline ScriptList *writableList(Symbol *s, const char *command) {
    if (s->type == T_LIST) {
        ScriptList *list = (ScriptList *)s->pointer;
        if (list->refs == 1 && !stackShowsList(list)) return list;
    }
    return ownWritableList(s, command);
}

// "index N is outside the list of M entries", as a run error; false.
bool indexOutside(int32_t index, int32_t count);

// Equality entry by entry, as == compares.
bool listsEqual(const ScriptList *a, const ScriptList *b);
// The literal form: [: 1, "a", [: 2 :] :].
void appendListText(std::string &out, const ScriptList *list);

#endif
