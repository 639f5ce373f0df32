// scriptMessage: a small printf of its own, so that the conversions and the
// cut at 511 characters behave the same on every platform.
#include "cmdscript/language/script_message.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "cmdscript/language/script_program.h"

namespace {

// Builds each diagnostic in one fixed buffer and passes the finished text to a single delivery
// step. Both public functions start from an empty Out, fill it through the append helpers, which
// drop whatever no longer fits, and end in deliver. That step either appends to the caller's
// buffer or calls the hook held in g_script, so the kind read from the prefix has no effect on
// text that goes to a destination. The buffer stays zero-terminated after each append.
struct Out {
    char text[SCRIPT_MESSAGE_MAX + 1];
    size_t length;
};

void appendText(Out &out, const char *piece, size_t pieceMax) {
    size_t n = strnlen(piece, pieceMax);
    // length never passes SCRIPT_MESSAGE_MAX, so the subtraction cannot wrap. With 508 characters
    // held, a piece of 10 is cut to 3.
    size_t room = SCRIPT_MESSAGE_MAX - out.length;
    if (n > room) n = room;
    memcpy(out.text + out.length, piece, n);
    out.length += n;
    out.text[out.length] = 0;
}

void appendChar(Out &out, char c) {
    char piece[2] = {c, 0};
    appendText(out, piece, 1);
}

void appendFormatted(Out &out, const char *format, ...) {
    char piece[SCRIPT_PIECE_MAX + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf ends the piece inside its buffer: a %f of 1e300 has more than 300 digits and keeps
    // only the leading ones.
    vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    appendText(out, piece, SCRIPT_PIECE_MAX);
}

// The end of every diagnostic: cut at the first line feed, then appended to
// the destination or shown by kind.
void deliver(char *destination, int kind, Out &out) {
    char *lineFeed = strchr(out.text, '\n');
    if (lineFeed) *lineFeed = 0;

    if (destination) {
        // A destination without a terminator within its capacity counts as full: nothing is added
        // and its last byte becomes the terminator.
        size_t have = strnlen(destination, SCRIPT_DEST_CAPACITY - 1);
        size_t add = strlen(out.text);
        if (add > SCRIPT_DEST_CAPACITY - 1 - have) add = SCRIPT_DEST_CAPACITY - 1 - have;
        memcpy(destination + have, out.text, add);
        destination[have + add] = 0;
        return;
    }
    if (kind == SCRIPT_WARNING && !g_script.warnings) return;
    if (g_script.hooks.show) g_script.hooks.show(kind, out.text);
}

}  // namespace

void scriptMessage(char *destination, const char *format, ...) {
    int kind = SCRIPT_INFO;
    const char *f = format ? format : "";
    if (f[0] == '#') {
        if (f[1] == 'E')
            kind = SCRIPT_ERROR;
        else if (f[1] == 'W')
            kind = SCRIPT_WARNING;
        // The character after '#' is consumed whatever it is, but a lone '#' moves one step only,
        // so that f stays on the terminator.
        f += f[1] ? 2 : 1;
    }

    Out out;
    out.length = 0;
    out.text[0] = 0;
    va_list args;
    va_start(args, format);
    while (*f) {
        if (*f != '%') {
            appendChar(out, *f++);
            continue;
        }
        f++;
        if (*f == '%') {
            appendChar(out, '%');
            f++;
            continue;
        }
        while (*f == '-' || (*f >= '0' && *f <= '9'))
            f++;
        char letter = *f;
        if (!letter) break;
        f++;
        switch (letter) {
        case 'c':
            // A char argument arrives promoted to int. A zero character adds nothing, because
            // appendText measures its piece with strnlen.
            appendChar(out, (char)(va_arg(args, int32_t) & 0xff));
            break;
        case 'd':
            appendFormatted(out, "%ld", (long)va_arg(args, int32_t));
            break;
        case 'u':
            appendFormatted(out, "%lu", (unsigned long)va_arg(args, uint32_t));
            break;
        case 'f':
            appendFormatted(out, "%f", va_arg(args, double));
            break;
        case 'g':
            appendFormatted(out, "%g", va_arg(args, double));
            break;
        case 'l':
            if (*f == 'd')
                appendFormatted(out, "%ld", (long)va_arg(args, int32_t));
            else if (*f == 'u')
                appendFormatted(out, "%lu", (unsigned long)va_arg(args, uint32_t));
            // The letter after 'l' is consumed even when it is neither 'd' nor 'u'; no argument is
            // taken then.
            if (*f) f++;
            break;
        case 's': {
            // A null text shows as "(null)" instead of being read.
            const char *s = va_arg(args, const char *);
            appendText(out, s ? s : "(null)", SCRIPT_PIECE_MAX);
            break;
        }
        default:
            break;  // unknown letters take no argument and print nothing
        }
    }
    va_end(args);

    deliver(destination, kind, out);
}

void scriptMessageText(int kind, const char *text) {
    Out out;
    out.length = 0;
    out.text[0] = 0;
    appendText(out, text ? text : "", SCRIPT_MESSAGE_MAX);
    deliver(nullptr, kind, out);
}
