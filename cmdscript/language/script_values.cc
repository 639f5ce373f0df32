#include "cmdscript/language/script_values.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"

namespace {

// Shows "FILE line N: text" as a message of `kind`.
void showAtLine(int kind, const char *text) {
    char message[SCRIPT_MESSAGE_MAX + 1];
    // A longer message is cut at the limit of one message.
    if (snprintf(message, sizeof message, "%s line %d: %s",
                 g_script.fileName[0] ? g_script.fileName : "script", (int)g_script.line, text) < 0)
        message[0] = 0;
    scriptMessageText(kind, message);
}

}  // namespace

void runError(const char *text) {
    g_script.error = 1;
    snprintf(g_script.lastError, sizeof g_script.lastError, "%s", text);
    g_script.lastErrorLine = g_script.line;
    showAtLine(SCRIPT_ERROR, text);
}

void runWarning(const char *text) { showAtLine(SCRIPT_WARNING, text); }

void runErrorWith(const char *format, const char *word) {
    char text[SCRIPT_MESSAGE_MAX + 1];
    snprintf(text, sizeof text, format, word ? word : "");
    runError(text);
}

void valueStackFull(void) { runError("too many values at once (the value stack holds 100)"); }

void valueMissing(void) { runError("a value is missing here"); }

bool heldValue(const Symbol *s, Value &out) {
    switch (s->type) {
    case T_NUMBER:
    case T_INTEGER:
        out = numberValue(s->number);
        out.tag = s->type;
        return true;
    case T_VECTOR:
        out = vectorValue(s->vector[0], s->vector[1], s->vector[2]);
        return true;
    case T_TEXT:
    case T_OWNED_TEXT:
        out = textValue((const char *)s->pointer);
        return true;
    case T_ITEM:
    case T_IMAGE:
    case T_HANDLE:
        out = plainValue(s->type);
        out.word = s->pointer;
        return true;
    case T_NONE:
    case T_ALL:
        out = plainValue(s->type);
        return true;
    case T_LIST:
        out = listValue((ScriptList *)s->pointer);
        return true;
    default:
        return false;
    }
}

bool variableValue(const Symbol *s, int component, Value &out) {
    if (component) {
        if (s->type != T_VECTOR) {
            runErrorWith("'%s' is not a vector", s->name);
            return false;
        }
        out = numberValue(s->vector[component - 1]);
        return true;
    }
    if (heldValue(s, out)) return true;
    runErrorWith("'%s' has no value", s->name);
    return false;
}

bool dereference(Value &v) {
    if (!v.token || (v.tag != T_NUMBER && v.tag != T_OUT_REF)) return true;
    Token *t = v.token;
    return variableValue(t->symbol, t->count, v);
}

// ---- temporary texts ----------------------------------------------------

namespace {

// Room for one more temporary in the table.
bool roomForTemp() {
    if (g_script.tempCount < g_script.tempCapacity) return true;
    int32_t cap = g_script.tempCapacity ? g_script.tempCapacity * 2 : 64;
    TempText *grown = (TempText *)scriptResize(g_script.temps, cap * sizeof(TempText));
    if (!grown) return false;
    g_script.temps = grown;
    g_script.tempCapacity = cap;
    return true;
}

// A new temporary made of two pieces, copied once.
const char *tempPair(const char *s, size_t length, const char *add, size_t addLength) {
    if (length + addLength > SCRIPT_TEXT_MAX) {
        runError("a text is longer than 1048576 characters");
        return nullptr;
    }
    char *p = (char *)scriptAlloc(length + addLength + 1);
    if (!p || !roomForTemp()) {
        scriptFree(p);
        runError(SCRIPT_NO_MEMORY);
        return nullptr;
    }
    memcpy(p, s, length);
    memcpy(p + length, add, addLength);
    p[length + addLength] = 0;
    g_script.temps[g_script.tempCount++] = {p, nullptr, g_script.frameCount};
    watchStatements();
    return p;
}

}  // namespace

const char *tempText(const char *s, size_t length) { return tempPair(s, length, "", 0); }

const char *joinTexts(const char *left, const char *add, size_t addLength) {
    size_t leftLength = strlen(left);
    if (leftLength + addLength > SCRIPT_TEXT_MAX) {
        runError("a text is longer than 1048576 characters");
        return nullptr;
    }
    bool newest = g_script.tempCount > 0 && g_script.temps[g_script.tempCount - 1].text == left;
    for (int32_t i = 0; newest && i < g_script.valueTop; i++)
        if (isText(g_script.values[i]) && g_script.values[i].text == left) newest = false;
    if (!newest || add == left) return tempPair(left, leftLength, add, addLength);
    // Texts built piece by piece grow in place, as a buffer would.
    char *grown = (char *)scriptResize((void *)left, leftLength + addLength + 1);
    if (!grown) {
        runError(SCRIPT_NO_MEMORY);
        return nullptr;
    }
    memcpy(grown + leftLength, add, addLength);
    grown[leftLength + addLength] = 0;
    g_script.temps[g_script.tempCount - 1].text = grown;
    return grown;
}

void dropTemps(int32_t depth) {
    while (g_script.tempCount > 0 && g_script.temps[g_script.tempCount - 1].depth >= depth) {
        TempText &t = g_script.temps[--g_script.tempCount];
        if (t.list)
            releaseList(t.list);
        else
            scriptFree(t.text);
    }
}

bool holdTempList(ScriptList *list) {
    if (!roomForTemp()) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    retainList(list);
    g_script.temps[g_script.tempCount++] = {nullptr, list, g_script.frameCount};
    watchStatements();
    return true;
}

void adoptTemps(int32_t depth) {
    for (int32_t i = g_script.tempCount - 1; i >= 0 && g_script.temps[i].depth > depth; i--)
        g_script.temps[i].depth = depth;
}

void dropAllTemps(void) {
    dropTemps(-1);
    scriptFree(g_script.temps);
    g_script.temps = nullptr;
    g_script.tempCount = g_script.tempCapacity = 0;
}

namespace {

// The call depth whose part of the value stack holds entry `index`: the
// innermost running function whose parameters start at or below it, or 0
// for the top level.
int32_t depthAt(int32_t index) {
    int32_t depth = g_script.frameCount;
    while (depth > 0 && g_script.frames[depth - 1].base > index)
        depth--;
    return depth;
}

}  // namespace

namespace {

bool showsStorage(const Value &v, const void *storage) {
    return (isText(v) && v.text == storage) || (v.tag == T_LIST && v.word == storage);
}

// A variable's text or list may still be on the value stack (a function
// returning its parameter, an argument list still being built): then it
// lives on as a temporary of the call depth whose part of the stack shows
// it, freed when a statement there ends, instead of being freed under it.
// False when nothing shows it.
bool keepWhileShown(char *text, ScriptList *list) {
    const void *storage = text ? (const void *)text : (const void *)list;
    for (int32_t i = 0; i < g_script.valueTop; i++) {
        if (!showsStorage(g_script.values[i], storage)) continue;
        if (!roomForTemp()) {
            // Nowhere to keep it: the entries that show it lose it
            // rather than point at freed memory, and the run stops.
            for (int32_t k = 0; k < g_script.valueTop; k++)
                if (showsStorage(g_script.values[k], storage)) g_script.values[k] = plainValue(T_NONE);
            runError(SCRIPT_NO_MEMORY);
            return false;
        }
        // The table stays in the order of depth: a statement end drops
        // the temporaries of its depth and deeper from its end.
        int32_t depth = depthAt(i), at = g_script.tempCount;
        while (at > 0 && g_script.temps[at - 1].depth > depth)
            at--;
        memmove(g_script.temps + at + 1, g_script.temps + at, (g_script.tempCount - at) * sizeof(TempText));
        g_script.temps[at] = {text, list, depth};
        g_script.tempCount++;
        watchStatements();
        return true;
    }
    return false;
}

}  // namespace

void releaseOwnedText(char *text) {
    if (text && !keepWhileShown(text, nullptr)) scriptFree(text);
}

void releaseVariableList(ScriptList *list) {
    if (list->refs == 1 && keepWhileShown(nullptr, list)) return;  // the temporary has the reference now
    releaseList(list);
}

bool appendInPlace(Symbol *s, const char *add, size_t addLength) {
    if (s->type != T_OWNED_TEXT) return false;
    char *text = (char *)s->pointer;
    // Only a text that nothing else shows may move.
    if (add >= text && add <= text + s->textLength) return false;
    for (int32_t i = 0; i < g_script.valueTop; i++)
        if (isText(g_script.values[i]) && g_script.values[i].text == text) return false;
    size_t length = s->textLength + addLength;
    if (length > SCRIPT_TEXT_MAX) return false;  // the general path reports it
    if (length + 1 > s->textCapacity) {
        // Doubling keeps a text built piece by piece linear in its length.
        size_t capacity = s->textCapacity * 2 > length + 1 ? s->textCapacity * 2 : length + 1;
        char *grown = (char *)scriptResize(text, capacity);
        if (!grown) return false;  // the general path reports it
        s->pointer = text = grown;
        s->textCapacity = capacity;
    }
    memcpy(text + s->textLength, add, addLength);
    text[length] = 0;
    s->textLength = length;
    return true;
}

void clearVariable(Symbol *s) {
    if (s->type == T_OWNED_TEXT) releaseOwnedText((char *)s->pointer);
    if (s->type == T_LIST) releaseVariableList((ScriptList *)s->pointer);
    s->type = T_UNSET;
    s->pointer = nullptr;
}

bool assignValue(Symbol *s, int component, const Value &value) {
    Value v = value;
    if (!dereference(v)) return false;
    if (component) {
        if (s->type != T_VECTOR) {
            runErrorWith("'%s' is not a vector", s->name);
            return false;
        }
        if (!isNumeric(v)) {
            runErrorWith("a component of '%s' takes a number", s->name);
            return false;
        }
        s->vector[component - 1] = v.number;
        return true;
    }
    switch (v.tag) {
    case T_NUMBER:
    case T_INTEGER:
        clearVariable(s);
        s->type = v.tag;
        s->number = v.number;
        return true;
    case T_VECTOR:
        clearVariable(s);
        s->type = T_VECTOR;
        memcpy(s->vector, v.vector, sizeof s->vector);
        return true;
    case T_TEXT:
    case T_OWNED_TEXT: {
        if (s->type == T_OWNED_TEXT && s->pointer == v.text) return true;
        char *copy = nullptr;
        size_t n = strlen(v.text);
        // The newest temporary is taken over instead of copied.
        if (g_script.tempCount > 0 && g_script.temps[g_script.tempCount - 1].text == v.text) {
            copy = g_script.temps[--g_script.tempCount].text;
        } else {
            copy = scriptCopyText(v.text, n);
            if (!copy) {
                runError(SCRIPT_NO_MEMORY);
                return false;
            }
        }
        clearVariable(s);
        s->type = T_OWNED_TEXT;
        s->pointer = copy;
        s->textLength = n;
        s->textCapacity = n + 1;
        return true;
    }
    case T_ITEM:
    case T_IMAGE:
    case T_HANDLE:
        clearVariable(s);
        s->type = v.tag;
        s->pointer = v.word;
        return true;
    case T_NONE:
    case T_ALL:
        clearVariable(s);
        s->type = v.tag;
        return true;
    case T_LIST: {
        ScriptList *list = listOf(v);
        if (s->type == T_LIST && s->pointer == list) return true;
        retainList(list);  // shared until one of its holders changes it
        clearVariable(s);
        s->type = T_LIST;
        s->pointer = list;
        return true;
    }
    default:
        runErrorWith("'%s' cannot take this value", s->name);
        return false;
    }
}

// ---- conversions --------------------------------------------------------

static void appendNumber(std::string &out, double d) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.14g", d);
    out += buf;
}

void appendValueText(std::string &out, const Value &v) {
    switch (v.tag) {
    case T_NUMBER:
    case T_INTEGER:
        appendNumber(out, v.number);
        break;
    case T_VECTOR:
        out += '[';
        appendNumber(out, v.vector[0]);
        out += ", ";
        appendNumber(out, v.vector[1]);
        out += ", ";
        appendNumber(out, v.vector[2]);
        out += ']';
        break;
    case T_TEXT:
    case T_OWNED_TEXT:
        out += v.text ? v.text : "";
        break;
    case T_NONE:
        out += "none";
        break;
    case T_ALL:
        out += "all";
        break;
    case T_ITEM:
        out += "item";
        break;
    case T_IMAGE:
        out += "image";
        break;
    case T_HANDLE:
        out += "handle";
        break;
    case T_LIST:
        appendListText(out, listOf(v));
        break;
    default:
        out += "?";
        break;
    }
}

bool isTrueSlow(const Value &v) {
    switch (v.tag) {
    case T_VECTOR:
        return v.vector[0] != 0 || v.vector[1] != 0 || v.vector[2] != 0;
    case T_TEXT:
    case T_OWNED_TEXT:
        return v.text && v.text[0];
    case T_NONE:
        return false;
    case T_LIST:
        return listOf(v)->count > 0;
    default:
        return true;
    }
}

int32_t truncate32Slow(double d) {
    if (!(d == d)) return 0;
    double t = trunc(d);
    // Out of range: wrap like a 32-bit register would.
    double m = fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    uint32_t u = (uint32_t)m;
    return (int32_t)u;
}

bool valuesEqual(const Value &a, const Value &b) {
    if (isNumeric(a) && isNumeric(b)) {
        return a.number == b.number;  // integers are whole numbers within 32 bits
    }
    if (isText(a) && isText(b)) return strcmp(a.text, b.text) == 0;
    if (a.tag == T_VECTOR && b.tag == T_VECTOR)
        return a.vector[0] == b.vector[0] && a.vector[1] == b.vector[1] && a.vector[2] == b.vector[2];
    if (a.tag != b.tag) return false;
    if (a.tag == T_LIST) return listsEqual(listOf(a), listOf(b));
    if (a.tag == T_ITEM || a.tag == T_IMAGE || a.tag == T_HANDLE) return a.word == b.word;
    return true;  // none and all
}
