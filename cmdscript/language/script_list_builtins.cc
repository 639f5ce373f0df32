// List built-ins: the literal's constructor, reading and writing entries,
// growing and shrinking a list, sorting, and splitting and joining texts.
// The commands that change a list (put, append, insert, remove) take the
// variable that holds it, as += changes a text variable; the others give
// a new value and leave their arguments as they were.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_list_builtins.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_values.h"

namespace {

bool needList(const Value &v, int position, const ScriptList *&out) {
    if (!isList(v)) {
        refuseArgument(position, "a list");
        return false;
    }
    out = listOf(v);
    return true;
}

// The list of the variable a changing command was given.
ScriptList *changedList(const Value &v, const char *command) {
    if (v.tag != T_OUT_REF || !v.token) {
        char text[120];
        snprintf(text, sizeof text, "%s() changes a variable: argument 1 must be a variable holding a list",
                 command);
        runError(text);
        return nullptr;
    }
    return writableList(v.token->symbol, command);
}

// An entry of a list, or a character of a text (as a text of one).
bool biAt(Value *args, int, Value &result) {
    const ScriptList *list;
    int32_t i;
    if (!needWhole(args[1], 2, i)) return false;
    if (isText(args[0])) {
        int32_t length = (int32_t)strlen(args[0].text);
        if (i < 0 || i >= length) {
            char text[120];
            snprintf(text, sizeof text, "index %ld is outside the text of %ld characters", (long)i,
                     (long)length);
            runError(text);
            return false;
        }
        return setText(result, std::string(1, args[0].text[i]));
    }
    if (!needList(args[0], 1, list)) return false;
    if (i < 0 || i >= list->count) return indexOutside(i, list->count);
    return listEntryValue(list, i, result);
}

bool biPut(Value *args, int, Value &result) {
    int32_t i;
    if (!needWhole(args[1], 2, i)) return false;
    ScriptList *list = changedList(args[0], "put");
    if (!list) return false;
    if (i < 0 || i >= list->count) return indexOutside(i, list->count);
    result = args[2];
    return storeInList(list, i, args[2]);
}

bool biAppend(Value *args, int, Value &result) {
    ScriptList *list = changedList(args[0], "append");
    if (!list || !appendToList(list, args[1])) return false;
    result = integerValue(list->count);
    return true;
}

bool biInsert(Value *args, int, Value &result) {
    int32_t i;
    if (!needWhole(args[1], 2, i)) return false;
    ScriptList *list = changedList(args[0], "insert");
    if (!list) return false;
    if (i < 0 || i > list->count) return indexOutside(i, list->count);
    if (!appendToList(list, args[2])) return false;
    Value added = list->items[list->count - 1];
    memmove(list->items + i + 1, list->items + i, (size_t)(list->count - 1 - i) * sizeof(Value));
    list->items[i] = added;
    result = integerValue(list->count);
    return true;
}

bool biRemove(Value *args, int, Value &result) {
    int32_t i;
    if (!needWhole(args[1], 2, i)) return false;
    ScriptList *list = changedList(args[0], "remove");
    if (!list) return false;
    if (i < 0 || i >= list->count) return indexOutside(i, list->count);
    if (!listEntryValue(list, i, result)) return false;
    clearEntry(list->items[i]);
    memmove(list->items + i, list->items + i + 1, (size_t)(list->count - 1 - i) * sizeof(Value));
    list->count--;
    return true;
}

// A new list of copies of the `count` values at `from`.
bool listOfEntries(const Value *from, int32_t count, Value &result) {
    ScriptList *list = listOfCopies(from, count);
    return list && tempListValue(list, result);
}

bool biSort(Value *args, int, Value &result) {
    const ScriptList *list;
    if (!needList(args[0], 1, list)) return false;
    bool texts = list->count > 0 && isText(list->items[0]);
    for (int32_t i = 0; i < list->count; i++) {
        const Value &e = list->items[i];
        if (texts ? !isText(e) : !isNumeric(e)) {
            char text[120];
            snprintf(text, sizeof text, "sort() sorts numbers or texts: entry %ld is %s", (long)i,
                     texts ? "no text" : "no number");
            runError(text);
            return false;
        }
    }
    // The entries' places are sorted, which moves less than the entries.
    const Value **sorted = (const Value **)scriptAlloc(sizeof(Value *) * (size_t)(list->count + 1));
    if (!sorted) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    for (int32_t i = 0; i < list->count; i++)
        sorted[i] = &list->items[i];
    if (texts)
        std::stable_sort(sorted, sorted + list->count,
                         [](const Value *a, const Value *b) { return strcmp(a->text, b->text) < 0; });
    else
        std::stable_sort(sorted, sorted + list->count,
                         [](const Value *a, const Value *b) { return a->number < b->number; });
    ScriptList *copy = listOfCopiesAt(sorted, list->count);
    scriptFree(sorted);
    return copy && tempListValue(copy, result);
}

// Where the next separator starts in `p`, or null: a separator of one
// character is searched for as a character.
const char *nextSeparator(const char *p, const char *sep, size_t sepLength) {
    if (sepLength == 1) return strchr(p, sep[0]);
    if (sepLength) return strstr(p, sep);
    return *p && p[1] ? p + 1 : nullptr;  // each character a piece
}

bool biSplit(Value *args, int, Value &result) {
    const char *t, *sep;
    if (!needText(args[0], 1, t) || !needText(args[1], 2, sep)) return false;
    size_t sepLength = strlen(sep);
    // The pieces are counted first, so that the list and the block of its
    // texts are made once (a text has fewer characters than a list may
    // have entries).
    int32_t pieces = 1;
    for (const char *p = t; (p = nextSeparator(p, sep, sepLength)); p += sepLength)
        pieces++;
    const char **starts = (const char **)scriptAlloc(sizeof(char *) * (size_t)pieces);
    size_t *lengths = (size_t *)scriptAlloc(sizeof(size_t) * (size_t)pieces);
    ScriptList *list = nullptr;
    if (starts && lengths) {
        const char *p = t;
        for (int32_t i = 0; i < pieces; i++) {
            const char *next = i + 1 < pieces ? nextSeparator(p, sep, sepLength) : p + strlen(p);
            starts[i] = p;
            lengths[i] = (size_t)(next - p);
            p = next + sepLength;
        }
        list = listOfTexts(starts, lengths, pieces);
    } else {
        runError(SCRIPT_NO_MEMORY);
    }
    scriptFree(starts);
    scriptFree(lengths);
    return list && tempListValue(list, result);
}

bool biJoin(Value *args, int, Value &result) {
    const ScriptList *list;
    const char *sep;
    if (!needList(args[0], 1, list) || !needText(args[1], 2, sep)) return false;
    // The length of the texts and separators first, so that the result is
    // written into one buffer of its size.
    size_t sepLength = strlen(sep), length = 0;
    for (int32_t i = 0; i < list->count && length <= SCRIPT_TEXT_MAX; i++)
        length += (i ? sepLength : 0) + (isText(list->items[i]) ? strlen(list->items[i].text) : 0);
    if (length > SCRIPT_TEXT_MAX) return refuseLongText();
    std::string out, form;
    out.reserve(length);
    for (int32_t i = 0; i < list->count; i++) {
        if (i) out.append(sep, sepLength);
        const Value &e = list->items[i];
        if (isText(e)) {
            out += e.text;
        } else {
            form.clear();
            appendValueText(form, e);
            out += form;
        }
        if (out.size() > SCRIPT_TEXT_MAX) return refuseLongText();
    }
    return setText(result, out);
}

bool biList(Value *args, int count, Value &result) { return listOfEntries(args, count, result); }

const Builtin kRows[] = {
    {"list", 0, SCRIPT_VALUE_STACK, biList},
    {"at", 2, 2, biAt},
    {"put", 3, 3, biPut},
    {"append", 2, 2, biAppend},
    {"insert", 3, 3, biInsert},
    {"remove", 2, 2, biRemove},
    {"sort", 1, 1, biSort},
    {"split", 2, 2, biSplit},
    {"join", 2, 2, biJoin},
};

}  // namespace

bool listLength(const Value &v, Value &result) {
    result = integerValue(listOf(v)->count);
    return true;
}

bool listPart(Value *args, int count, Value &result) {
    const ScriptList *list = listOf(args[0]);
    int32_t start, n = INT32_MAX;
    if (!needWhole(args[1], 2, start)) return false;
    if (count > 2 && !needWhole(args[2], 3, n)) return false;
    int32_t len = list->count;
    if (start < 0) start = 0;
    if (start > len) start = len;
    if (n < 0) n = 0;
    if (n > len - start) n = len - start;
    return listOfEntries(list->items + start, n, result);
}

bool listFind(Value *args, Value &result) {
    const ScriptList *list = listOf(args[0]);
    int32_t at = -1;
    for (int32_t i = 0; i < list->count && at < 0; i++)
        if (valuesEqual(list->items[i], args[1])) at = i;
    result = integerValue(at);
    return true;
}

bool joinLists(const Value &a, const Value &b, Value &result) {
    const ScriptList *x = listOf(a), *y = listOf(b);
    ScriptList *list = listOfCopies(x->items, x->count, y->items, y->count);
    return list && tempListValue(list, result);
}

const BuiltinTable kListBuiltins = {kRows, (int)(sizeof kRows / sizeof kRows[0])};
