// Built-in commands: output and diagnostics, texts, numbers and vectors,
// the user's input, step mode and breakpoints, the host's scene, images,
// progress and edit groups, and the host commands.
#include "cmdscript/language/script_builtins.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_commands.h"
#include "cmdscript/language/script_dialog.h"
#include "cmdscript/language/script_list_builtins.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_values.h"

namespace {
// Short name for the shared interpreter state. Built-ins change it directly, so settings such as
// the step mode outlast the call.
ScriptState &g = g_script;
}  // namespace

// Positions count from 1, as the script's user sees them. A long description is cut to fit the
// buffer.
void refuseArgument(int position, const char *what) {
    char text[96];
    snprintf(text, sizeof text, "argument %d must be %s", position, what);
    runError(text);
}

bool needNumber(const Value &v, int position, double &out) {
    if (!isNumeric(v)) {
        refuseArgument(position, "a number");
        return false;
    }
    // Integers keep their value in the same field as other numbers, so both kinds are read alike.
    out = v.number;
    return true;
}

bool needWhole(const Value &v, int position, int32_t &out) {
    double d;
    if (!needNumber(v, position, d)) return false;
    // The test is written as a negation so that NaN, which fails both comparisons, is refused. The
    // bounds leave room for the cast to cut fractions towards zero: 2147483647.9 becomes
    // 2147483647 and -2147483648.5 becomes -2147483648. Beyond them the cast would be undefined.
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        refuseArgument(position, "a whole number within 32 bits");
        return false;
    }
    out = (int32_t)d;
    return true;
}

bool needText(const Value &v, int position, const char *&out) {
    if (!isText(v)) {
        refuseArgument(position, "a text");
        return false;
    }
    // No copy is made: the pointer is good only as long as the value's text is.
    out = v.text;
    return true;
}

bool needVector(const Value &v, int position, const double *&out) {
    if (v.tag != T_VECTOR) {
        refuseArgument(position, "a vector");
        return false;
    }
    // Points into the value itself, so the caller must keep that value alive while it uses the
    // components.
    out = v.vector;
    return true;
}

bool setText(Value &result, const std::string &s) {
    const char *t = tempText(s.data(), s.size());
    if (!t) return false;
    result = textValue(t);
    return true;
}

bool refuseLongText() {
    // The limit is spelled out in the message, so it must be changed together with
    // SCRIPT_TEXT_MAX.
    runError("a text is longer than 1048576 characters");
    return false;
}

namespace {

// Puts no separator between the values; a script that wants blanks has to pass them itself.
std::string joined(Value *args, int count) {
    std::string s;
    for (int i = 0; i < count; i++)
        appendValueText(s, args[i]);
    return s;
}

// ---- output and diagnostics ---------------------------------------------

// Each line of the joined arguments as a message of its own (a message
// ends at its first line feed); a line feed at the very end starts no
// empty message.
void showLines(Value *args, int count, void (*show)(const char *line)) {
    std::string all = joined(args, count);
    size_t start = 0;
    // The body runs at least once, so print() without arguments shows one empty message.
    // "a\n\nb\n" gives "a", an empty message and "b"; start is then 5, the size of the text, and
    // the loop ends.
    do {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        show(all.substr(start, end - start).c_str());
        start = end + 1;
    } while (start < all.size());
}

bool biPrint(Value *args, int count, Value &) {
    showLines(args, count, [](const char *line) { scriptMessageText(SCRIPT_INFO, line); });
    return true;
}

bool biWarn(Value *args, int count, Value &) {
    showLines(args, count, runWarning);
    return true;
}

bool biFail(Value *args, int count, Value &) {
    // The joined string is a temporary that lives until runError returns. Returning false is what
    // makes the call count as failed.
    runError(count ? joined(args, count).c_str() : "the script failed");
    return false;
}

bool biWarnings(Value *args, int, Value &) {
    g.warnings = isTrue(args[0]);
    return true;
}

bool biErrorText(Value *, int, Value &result) { return setText(result, g.lastError); }

bool biErrorLine(Value *, int, Value &result) {
    result = integerValue(g.lastErrorLine);
    return true;
}

// ---- texts --------------------------------------------------------------

bool biText(Value *args, int, Value &result) {
    std::string s;
    appendValueText(s, args[0]);
    return setText(result, s);
}

bool biNumber(Value *args, int, Value &result) {
    if (isNumeric(args[0])) {
        // An integer comes back as a plain number with the same value.
        result = numberValue(args[0].number);
        return true;
    }
    const char *t;
    if (!needText(args[0], 1, t)) return false;
    char *end;
    double d = strtod(t, &end);
    // strtod reads as far as the text looks like a number, so "12abc" gives 12. When nothing could
    // be read, end stays at the start and the result is none rather than an error.
    result = end == t ? plainValue(T_NONE) : numberValue(d);
    return true;
}

bool biInteger(Value *args, int, Value &result) {
    Value v = args[0];
    // A text takes the route through biNumber first: "12.7" becomes 12.7 and then 12. An
    // unreadable text passes on its none, while "1e10" is readable but refused as beyond 32 bits.
    if (isText(v)) {
        Value n;
        if (!biNumber(args, 1, n)) return false;
        if (n.tag == T_NONE) {
            result = n;
            return true;
        }
        v = n;
    }
    int32_t whole;
    if (!needWhole(v, 1, whole)) return false;
    result = integerValue(whole);
    return true;
}

bool biLength(Value *args, int, Value &result) {
    if (isList(args[0])) return listLength(args[0], result);
    if (!isText(args[0])) {
        runError("argument 1 must be a text or a list");
        return false;
    }
    const char *t = args[0].text;
    // Counts bytes, so a character stored in several bytes counts several times.
    result = integerValue((double)strlen(t));
    return true;
}

bool biPart(Value *args, int count, Value &result) {
    if (isList(args[0])) return listPart(args, count, result);
    const char *t;
    // The largest count stands for "up to the end" when the third argument is left out.
    int32_t start, n = INT32_MAX;
    if (!needText(args[0], 1, t) || !needWhole(args[1], 2, start)) return false;
    if (count > 2 && !needWhole(args[2], 3, n)) return false;
    int32_t len = (int32_t)strlen(t);
    // Positions count from 0 and out-of-range values are clamped, not refused. The start must be
    // settled first, because the limit for n depends on it. For "hello", start 3 and count 10 give
    // "lo"; start -2 and count 3 give "hel", since the count is not shortened; start 9 gives an
    // empty text.
    if (start < 0) start = 0;
    if (start > len) start = len;
    if (n < 0) n = 0;
    if (n > len - start) n = len - start;
    return setText(result, std::string(t + start, (size_t)n));
}

bool biFind(Value *args, int, Value &result) {
    if (isList(args[0])) return listFind(args, result);
    const char *t, *piece;
    if (!needText(args[0], 1, t) || !needText(args[1], 2, piece)) return false;
    const char *at = strstr(t, piece);
    // The position counts from 0, so "l" in "hello" is at 2. An empty piece is found at 0, and -1
    // means not found.
    result = integerValue(at ? (double)(at - t) : -1);
    return true;
}

// ---- numbers and vectors ------------------------------------------------

bool mathOne(Value *args, Value &result, double (*f)(double)) {
    // Passes the argument to a C library function of one number. The result is a plain number even
    // for an integer argument, angles are in radians, and a domain error such as sqrt(-1) gives
    // NaN without a run error.
    double x;
    if (!needNumber(args[0], 1, x)) return false;
    result = numberValue(f(x));
    return true;
}

bool biSqrt(Value *a, int, Value &r) { return mathOne(a, r, sqrt); }
bool biSin(Value *a, int, Value &r) { return mathOne(a, r, sin); }
bool biCos(Value *a, int, Value &r) { return mathOne(a, r, cos); }
bool biTan(Value *a, int, Value &r) { return mathOne(a, r, tan); }
bool biFloor(Value *a, int, Value &r) { return mathOne(a, r, floor); }
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
bool biRound(Value *a, int, Value &r) { return mathOne(a, r, round); }

bool biAbs(Value *args, int, Value &result) {
    double x;
    if (!needNumber(args[0], 1, x)) return false;
    // Starting from a copy keeps the kind, so the absolute value of an integer remains an integer.
    result = args[0];
    result.number = result.tag == T_INTEGER ? wrapInteger(fabs(x)) : fabs(x);  // abs of -2^31 wraps
    return true;
}

bool biAtan2(Value *args, int, Value &result) {
    double y, x;
    if (!needNumber(args[0], 1, y) || !needNumber(args[1], 2, x)) return false;
    result = numberValue(atan2(y, x));
    return true;
}

bool biPow(Value *args, int, Value &result) {
    double x, y;
    if (!needNumber(args[0], 1, x) || !needNumber(args[1], 2, y)) return false;
    result = numberValue(pow(x, y));
    return true;
}

bool biMinMax(Value *args, Value &result, bool wantMin) {
    double x, y;
    if (!needNumber(args[0], 1, x) || !needNumber(args[1], 2, y)) return false;
    // Hands back the chosen argument whole, so min(2, 2.5) is the integer 2. The first argument
    // wins a tie, and also when either one is NaN, as the comparison is then false.
    result = (wantMin ? y < x : y > x) ? args[1] : args[0];
    return true;
}
bool biMin(Value *a, int, Value &r) { return biMinMax(a, r, true); }
bool biMax(Value *a, int, Value &r) { return biMinMax(a, r, false); }

bool biPi(Value *, int, Value &result) {
    result = numberValue(3.14159265358979323846);
    return true;
}

bool biRandom(Value *args, int count, Value &result) {
    // Dividing by one more than RAND_MAX keeps r below 1. The addition is done in double because
    // RAND_MAX + 1 can overflow an int.
    double r = rand() / ((double)RAND_MAX + 1.0);
    if (!count) {
        result = numberValue(r);
        return true;
    }
    int32_t n;
    if (!needWhole(args[0], 1, n)) return false;
    if (n < 1) {
        runError("random(n) needs n of at least 1");
        return false;
    }
    // As r is below 1, the result runs from 0 to n - 1: with n = 6, r = 0.99 gives 5.94 and so 5.
    result = integerValue(floor(r * n));
    return true;
}

bool biVector(Value *args, int, Value &result) {
    double x, y, z;
    if (!needNumber(args[0], 1, x) || !needNumber(args[1], 2, y) || !needNumber(args[2], 3, z)) return false;
    result = vectorValue(x, y, z);
    return true;
}

bool biDot(Value *args, int, Value &result) {
    const double *a, *b;
    if (!needVector(args[0], 1, a) || !needVector(args[1], 2, b)) return false;
    result = numberValue(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    return true;
}

bool biCross(Value *args, int, Value &result) {
    const double *a, *b;
    if (!needVector(args[0], 1, a) || !needVector(args[1], 2, b)) return false;
    // The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped it
    // gives (0,0,-1).
    result = vectorValue(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    return true;
}

bool biMagnitude(Value *args, int, Value &result) {
    const double *a;
    if (!needVector(args[0], 1, a)) return false;
    result = numberValue(sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]));
    return true;
}

bool biNormalize(Value *args, int, Value &result) {
    const double *a;
    if (!needVector(args[0], 1, a)) return false;
    double m = sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // Tested before the division, which would otherwise give NaN components. For (3,0,4) the
    // length is 5 and the result (0.6,0,0.8).
    if (m == 0) {
        runError("a zero vector has no direction");
        return false;
    }
    result = vectorValue(a[0] / m, a[1] / m, a[2] / m);
    return true;
}

bool biType(Value *args, int, Value &result) {
    // Stays "none" for tags that have no case below. Both text tags answer "text", so scripts
    // cannot tell them apart.
    const char *name = "none";
    switch (args[0].tag) {
    case T_NUMBER:
        name = "number";
        break;
    case T_INTEGER:
        name = "integer";
        break;
    case T_VECTOR:
        name = "vector";
        break;
    case T_TEXT:
    case T_OWNED_TEXT:
        name = "text";
        break;
    case T_ALL:
        name = "all";
        break;
    case T_LIST:
        name = "list";
        break;
    case T_HANDLE:
        // The word is tested before the record behind it is read. A progress display answers the
        // general "handle".
        name = !args[0].word                                        ? "handle"
               : ((ScriptHandle *)args[0].word)->kind == SH_DIALOG  ? "dialog"
               : ((ScriptHandle *)args[0].word)->kind == SH_CONTROL ? "control"
                                                                    : "handle";
        break;
    case T_ITEM:
        name = "item";
        break;
    case T_IMAGE:
        name = "image";
        break;
    default:
        break;
    }
    // The name is a string literal that lasts for the whole program, so no temporary text is
    // needed.
    result = textValue(name);
    return true;
}

// ---- stepping -----------------------------------------------------------

bool biStep(Value *args, int, Value &) {
    g.stepMode = isTrue(args[0]);
    // Called once the flag has its new value, just as biBreakpoint calls it after filling in its
    // record.
    watchStatements();
    return true;
}

bool biBreakpoint(Value *args, int, Value &) {
    int32_t line;
    if (!needWhole(args[0], 1, line)) return false;
    // The table has a fixed capacity, and the message names it, so the two must agree. Setting the
    // same line twice takes two entries.
    if (g.breakpointCount >= g.breakpointCapacity) {
        runError("no room for more than 50 breakpoints");
        return false;
    }
    BreakpointRecord &b = g.breakpoints[g.breakpointCount++];
    b.active = 1;
    b.line = line;
    b.hits = 0;
    watchStatements();
    return true;
}

// ---- the host -----------------------------------------------------------

template <class Hook>
bool needHost(Hook hook) {
    // A template because the hooks differ in signature while the null test is the same.
    // scriptUseHost leaves a hook null when its service is not there.
    if (hook) return true;
    runError("the host offers no such service here");
    return false;
}

bool biAsk(Value *args, int, Value &result) {
    const char *prompt;
    if (!needText(args[0], 1, prompt) || !needHost(g.hooks.ask)) return false;
    // The second argument must still be the reference itself, since its symbol receives the
    // answer; runBuiltin passes such arguments on unresolved.
    if (args[1].tag != T_OUT_REF) {
        runError("ask() writes its answer into &variable");
        return false;
    }
    char answer[SCRIPT_PATH_MAX * 2 + 2] = "";
    int32_t ok = g.hooks.ask(prompt, answer, (int32_t)sizeof answer);
    // Ends the text even if the host filled the whole buffer without a terminator.
    answer[sizeof answer - 1] = 0;
    // The variable is assigned only after a positive answer. Otherwise it keeps its value and the
    // script gets 0.
    if (ok > 0 && !assignValue(args[1].token->symbol, 0, textValue(answer))) return false;
    result = integerValue(ok > 0);
    return true;
}

bool biItemCount(Value *, int, Value &result) {
    if (!needHost(g.hooks.itemCount)) return false;
    result = integerValue(g.hooks.itemCount());
    return true;
}

bool biItemName(Value *args, int, Value &result) {
    int32_t i;
    if (!needWhole(args[0], 1, i) || !needHost(g.hooks.itemName)) return false;
    char name[SCRIPT_PATH_MAX + 1] = "";
    // An index without a name gives none rather than an error, so a script can test for it.
    if (g.hooks.itemName(i, name, (int32_t)sizeof name) <= 0) {
        result = plainValue(T_NONE);
        return true;
    }
    name[sizeof name - 1] = 0;
    return setText(result, name);
}

bool biFindItem(Value *args, int, Value &result) {
    const char *name;
    if (!needText(args[0], 1, name) || !needHost(g.hooks.findItem)) return false;
    result = integerValue(g.hooks.findItem(name));
    return true;
}

bool biFrame(Value *, int, Value &result) {
    if (!needHost(g.hooks.currentFrame)) return false;
    result = integerValue(g.hooks.currentFrame());
    return true;
}

bool biFrameRange(Value *, int, Value &result, bool wantFirst) {
    if (!needHost(g.hooks.frameRange)) return false;
    // Preset so that a host that leaves them alone yields 0 instead of garbage.
    int32_t first = 0, last = 0;
    g.hooks.frameRange(&first, &last);
    result = integerValue(wantFirst ? first : last);
    return true;
}
bool biFirstFrame(Value *a, int c, Value &r) { return biFrameRange(a, c, r, true); }
bool biLastFrame(Value *a, int c, Value &r) { return biFrameRange(a, c, r, false); }

bool biEdit(Value *args, int, Value &) {
    const char *title;
    if (!needText(args[0], 1, title) || !needHost(g.hooks.beginEdit)) return false;
    // Groups cannot nest: the state has room for one editValue, which a second beginEdit would
    // overwrite.
    if (g.editOpen) {
        runError("an edit group is open already");
        return false;
    }
    g.editValue = g.hooks.beginEdit(title);
    g.editOpen = 1;
    return true;
}

bool biImageCount(Value *, int, Value &result) {
    if (!needHost(g.hooks.imageCount)) return false;
    result = integerValue(g.hooks.imageCount());
    return true;
}

bool biImageName(Value *args, int, Value &result) {
    int32_t i;
    if (!needWhole(args[0], 1, i) || !needHost(g.hooks.imageName)) return false;
    char name[SCRIPT_PATH_MAX + 1] = "";
    if (g.hooks.imageName(i, name, (int32_t)sizeof name) <= 0) {
        result = plainValue(T_NONE);
        return true;
    }
    name[sizeof name - 1] = 0;
    return setText(result, name);
}

bool biProgress(Value *args, int count, Value &result) {
    const char *title;
    int32_t total = 0;
    if (!needText(args[0], 1, title) || !needHost(g.hooks.openProgress)) return false;
    // All arguments are checked before the display opens, so a refused call leaves none on the
    // screen.
    if (count > 1 && !needWhole(args[1], 2, total)) return false;
    void *p = g.hooks.openProgress(title);
    if (!p) {
        runError("the host could not show a progress display");
        return false;
    }
    // A total of 0, also the default, or a negative one is not passed on to the host.
    if (total > 0 && g.hooks.setProgressTotal) g.hooks.setProgressTotal(p, total);
    ScriptHandle *h = (ScriptHandle *)scriptAlloc(sizeof(ScriptHandle));
    if (!h) {
        // Without a handle nothing could close the display later, so it is closed at once.
        if (g.hooks.closeProgress) g.hooks.closeProgress(p);
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    h->object = p;
    h->open = 1;
    // Linked at the head of the list, so the newest handle comes first.
    h->next = g.handles;
    g.handles = h;
    // The newest display is closed when the run ends, even after an error.
    g.heldProgress = h;
    result = plainValue(T_HANDLE);
    result.word = h;
    return true;
}

bool needOpenProgress(const Value &v, void *&p) {
    // The tag and the null test must come before the record is read. releaseHandle clears open but
    // leaves the record in place, so a variable still holding a closed display is refused here.
    if (v.tag != T_HANDLE || !v.word || ((ScriptHandle *)v.word)->kind != SH_PROGRESS ||
        !((ScriptHandle *)v.word)->open) {
        runError("argument 1 must be an open progress display");
        return false;
    }
    p = ((ScriptHandle *)v.word)->object;
    return true;
}

bool biAdvance(Value *args, int count, Value &) {
    void *p;
    int32_t steps = 1;
    if (!needOpenProgress(args[0], p)) return false;
    if (count > 1 && !needWhole(args[1], 2, steps)) return false;
    if (g.hooks.advanceProgress) g.hooks.advanceProgress(p, steps);
    return true;
}

bool biProgressText(Value *args, int, Value &) {
    void *p;
    const char *t;
    if (!needOpenProgress(args[0], p) || !needText(args[1], 2, t)) return false;
    if (g.hooks.setProgressText) g.hooks.setProgressText(p, t);
    return true;
}

bool biClose(Value *args, int, Value &) {
    void *p;
    if (!needOpenProgress(args[0], p)) return false;
    // Marks the handle as closed, so a second close() of the same display ends in the argument
    // error.
    releaseHandle((ScriptHandle *)args[0].word);
    return true;
}

bool biReply(Value *args, int, Value &result) {
    int32_t k;
    if (!needWhole(args[0], 1, k)) return false;
    // Replies count from 0 and belong to the latest host command; an index outside them gives
    // none.
    result = k >= 0 && k < g.replyCount ? integerValue(g.replies[k]) : plainValue(T_NONE);
    return true;
}

bool biHere(Value *args, int, Value &result) {
    const char *name;
    if (!needText(args[0], 1, name)) return false;
    // Joined without a separator, so the folder must end in its own. With no folder set, the name
    // comes back as it is.
    return setText(result, std::string(g.hooks.scriptFolder ? g.hooks.scriptFolder : "") + name);
}

// The functions read their arguments without checking how many there are, so minArgs must cover
// each one read unconditionally: biAsk uses args[1] and needs 2. Optional ones are guarded by
// count. A row's place also sets its flat index.
const Builtin kBuiltins[] = {
    {"print", 0, SCRIPT_VALUE_STACK, biPrint},
    {"warn", 1, SCRIPT_VALUE_STACK, biWarn},
    {"fail", 0, SCRIPT_VALUE_STACK, biFail},
    {"warnings", 1, 1, biWarnings},
    {"errortext", 0, 0, biErrorText},
    {"errorline", 0, 0, biErrorLine},
    {"text", 1, 1, biText},
    {"number", 1, 1, biNumber},
    {"integer", 1, 1, biInteger},
    {"length", 1, 1, biLength},
    {"part", 2, 3, biPart},
    {"find", 2, 2, biFind},
    {"sqrt", 1, 1, biSqrt},
    {"sin", 1, 1, biSin},
    {"cos", 1, 1, biCos},
    {"tan", 1, 1, biTan},
    {"atan2", 2, 2, biAtan2},
    {"abs", 1, 1, biAbs},
    {"floor", 1, 1, biFloor},
    {"round", 1, 1, biRound},
    {"pow", 2, 2, biPow},
    {"min", 2, 2, biMin},
    {"max", 2, 2, biMax},
    {"pi", 0, 0, biPi},
    {"random", 0, 1, biRandom},
    {"vector", 3, 3, biVector},
    {"dot", 2, 2, biDot},
    {"cross", 2, 2, biCross},
    {"magnitude", 1, 1, biMagnitude},
    {"normalize", 1, 1, biNormalize},
    {"type", 1, 1, biType},
    {"step", 1, 1, biStep},
    {"breakpoint", 1, 1, biBreakpoint},
    {"ask", 2, 2, biAsk},
    {"itemcount", 0, 0, biItemCount},
    {"itemname", 1, 1, biItemName},
    {"finditem", 1, 1, biFindItem},
    {"frame", 0, 0, biFrame},
    {"firstframe", 0, 0, biFirstFrame},
    {"lastframe", 0, 0, biLastFrame},
    {"edit", 1, 1, biEdit},
    {"imagecount", 0, 0, biImageCount},
    {"imagename", 1, 1, biImageName},
    {"progress", 1, 2, biProgress},
    {"advance", 1, 2, biAdvance},
    {"progresstext", 2, 2, biProgressText},
    {"close", 1, 1, biClose},
    {"reply", 1, 1, biReply},
    {"here", 1, 1, biHere},
};

// The order sets the flat index of each built-in, and the first table that holds a name wins.
// findBuiltin, flatBuiltins and builtinCount all walk this one list and so agree.
const BuiltinTable *const kBuiltinTables[] = {&kGeneralBuiltins, &kTextBuiltins, &kFileBuiltins,
                                              &kDialogBuiltins, &kListBuiltins};

// The built-ins in the order of their flat index (tables in order), made
// once, so that a call finds its row at once.
std::vector<const Builtin *> flatBuiltins() {
    std::vector<const Builtin *> rows;
    for (const BuiltinTable *t : kBuiltinTables)
        for (int i = 0; i < t->count; i++)
            rows.push_back(&t->rows[i]);
    return rows;
}

// The built-in of a flat index, or null past them.
const Builtin *builtinAt(int index) {
    // Filled on the first call and then kept. An index past the end belongs to a host command, for
    // which the caller sees null.
    static const std::vector<const Builtin *> rows = flatBuiltins();
    return index >= 0 && index < (int)rows.size() ? rows[index] : nullptr;
}

int builtinCount() {
    int n = 0;
    for (const BuiltinTable *t : kBuiltinTables)
        n += t->count;
    return n;
}

// Arguments of a host command as one text: numbers, vectors as three
// numbers, texts in double quotes (a double quote inside becomes a single
// one, so that the host can always split the line).
bool commandArguments(Value *args, int count, std::string &out) {
    for (int i = 0; i < count; i++) {
        if (i) out += ' ';
        const Value &v = args[i];
        if (isText(v)) {
            out += '"';
            for (const char *c = v.text; *c; c++)
                out += *c == '"' ? '\'' : *c;
            out += '"';
        } else if (v.tag == T_VECTOR) {
            for (int k = 0; k < 3; k++) {
                if (k) out += ' ';
                appendValueText(out, numberValue(v.vector[k]));
            }
        } else if (isNumeric(v) || v.tag == T_NONE || v.tag == T_ALL) {
            appendValueText(out, v);
        } else {
            // Lists, handles and other kinds have no form in the line. The text built so far is
            // left in out, and hostCommand drops it.
            char text[64];
            snprintf(text, sizeof text, "argument %d cannot be passed to the host", i + 1);
            runError(text);
            return false;
        }
    }
    return true;
}

bool hostCommand(int index, Value *args, int count, Value &result) {
    if (!needHost(g.hooks.issue)) return false;
    std::string line;
    if (!commandArguments(args, count, line)) return false;
    char reply[SCRIPT_MESSAGE_MAX + 1] = "";
    // Noted before the call, so it names this command even when the host refuses it.
    g.lastCommand = index;
    int32_t status = g.hooks.issue(index, line.c_str(), reply, (int32_t)sizeof reply);
    reply[sizeof reply - 1] = 0;
    // Numbers in the reply are kept for reply(i).
    g.replyCount = 0;
    const char *p = reply;
    // strtol skips leading blanks and leaves end at p when no number follows. "3 14 x 5" therefore
    // keeps 3 and 14 and stops at x. Replies beyond the capacity are ignored, and the numbers are
    // kept even if the command failed.
    while (g.replyCount < g.replyCapacity) {
        char *end;
        long n = strtol(p, &end, 10);
        if (end == p) break;
        g.replies[g.replyCount++] = (int32_t)n;
        p = end;
    }
    // A negative status means failure; 0 and above become the command's result. An empty reply is
    // replaced by a stock phrase.
    if (status < 0) {
        char text[SCRIPT_MESSAGE_MAX + 1];
        snprintf(text, sizeof text, "%s failed: %.400s", kScriptCommandNames[index],
                 reply[0] ? reply : "the host refused it");
        runError(text);
        return false;
    }
    result = integerValue(status);
    return true;
}

}  // namespace

const BuiltinTable kGeneralBuiltins = {kBuiltins, (int)(sizeof kBuiltins / sizeof kBuiltins[0])};

// Gives the flat index of a name and its argument limits. When the name is unknown it returns -1
// and leaves both limits untouched.
int findBuiltin(const char *name, int *minArgs, int *maxArgs) {
    int index = 0;
    for (const BuiltinTable *t : kBuiltinTables) {
        for (int i = 0; i < t->count; i++, index++) {
            if (strcmp(t->rows[i].name, name) == 0) {
                *minArgs = t->rows[i].minArgs;
                *maxArgs = t->rows[i].maxArgs;
                return index;
            }
        }
    }
    // Host commands are tried last, so a built-in of the same name hides one. By now index equals
    // the number of built-ins: with 100 of them, host command 2 gets 102, and runCommand subtracts
    // the 100 again.
    int c = scriptCommandIndex(name);
    if (c < 0) return -1;
    *minArgs = 0;
    *maxArgs = SCRIPT_VALUE_STACK;
    return index + c;
}

bool runBuiltin(Token *call, Value &result) {
    int count = call->count;
    if (g.valueTop < count) {
        runError("a value is missing here");
        return false;
    }
    // Resolving works on copies, so the entries on the stack keep their references. With 10 values
    // on the stack and 3 arguments, base points at entry 7.
    Value args[SCRIPT_VALUE_STACK];
    Value *base = g.values + g.valueTop - count;
    for (int i = 0; i < count; i++) {
        args[i] = base[i];
        // Left unresolved so that a command such as ask can write to the variable.
        if (args[i].tag == T_OUT_REF) continue;
        if (!dereference(args[i])) return false;
        // These tags can sit on the stack but are no values a command could work with, so they are
        // stopped before it runs.
        if (args[i].tag == T_FUNCTION_REF || args[i].tag == T_MARK || args[i].tag == T_MARK_OUT ||
            args[i].tag == T_COUNT) {
            char text[64];
            snprintf(text, sizeof text, "argument %d of '%.20s' is no value", i + 1, call->text);
            runError(text);
            return false;
        }
    }
    bool ok = runCommand(call, args, result);
    // Taken off after success and failure alike, but the early returns above leave the arguments
    // in place. The count is subtracted from whatever valueTop is by then, so a command must leave
    // the stack balanced.
    g.valueTop -= count;
    return ok;
}

bool runCommand(const Token *call, Value *args, Value &result) {
    // Commands such as print leave the result alone, so none is what they give. The arguments must
    // be resolved already.
    result = plainValue(T_NONE);
    const Builtin *builtin = builtinAt(call->builtin);
    return builtin ? builtin->run(args, call->count, result)
                   : hostCommand(call->builtin - builtinCount(), args, call->count, result);
}

// Gives null for host commands too, as they have no function of their own and run through
// hostCommand.
BuiltinCode builtinCode(int index) {
    const Builtin *builtin = builtinAt(index);
    return builtin ? builtin->run : nullptr;
}

bool callBuiltin(Token *call) {
    // Every command leaves one value, so that it can be used in expressions.
    Value result;
    // Nothing is pushed when the command failed.
    return runBuiltin(call, result) && pushValue(result);
}

void releaseHandle(ScriptHandle *handle) {
    if (!handle || !handle->open) return;
    // Cleared before the object is let go, so a repeated or nested release returns at once. The
    // record itself is neither freed nor unlinked here, and for a kind without a branch below,
    // such as a control, clearing the flag is all that happens.
    handle->open = 0;
    if (handle->kind == SH_DIALOG)
        scriptFreeDialog((ScriptDialog *)handle->object);
    else if (handle->kind == SH_PROGRESS && handle->object && g.hooks.closeProgress)
        g.hooks.closeProgress(handle->object);
}
