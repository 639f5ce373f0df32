// Texts as operands of compiled computations (script_code.h): comparisons
// and equality of texts, joins into a step's own buffer, and the
// assignment of a text computed so.  Each answers false, with nothing
// changed, where only the token-by-token run's general path may go on.
#ifndef QV_CMDSCRIPT_SCRIPT_CELL_TEXTS_H
#define QV_CMDSCRIPT_SCRIPT_CELL_TEXTS_H

#include <stddef.h>

#include "cmdscript/language/script_code.h"

inline bool isTextTag(int32_t tag) { return tag == T_TEXT || tag == T_OWNED_TEXT; }
// The text of an operand that holds one: a cell's shares the place of its
// number and vector, a variable's is its pointer.
inline const char *operandText(const Operand &o) {
    if (o.number == o.vector) return *(const char *const *)o.number;
    const char *at = (const char *)o.tag - offsetof(Symbol, type);
    return (const char *)((const Symbol *)at)->pointer;
}

// A op B for a step of which an operand is a text (or equality of values
// of other kinds): a comparison or equality into the integer 1 or 0, or a
// join (where the step takes texts).
bool combineTexts(int kind, const CellStep &s);
// The answer (1 or 0) of comparison or equality `kind` of two operands
// that are not both numbers (texts, and values of any kind for equality),
// -1 where they do not compare so.
int32_t compareTexts(int kind, const Operand &a, const Operand &b);
// The character of a text that an entry read of a step taking texts
// reads, as a text of one, into the step's own buffer (as a join's); false
// for anything else, or an index outside the text.
bool readCharacter(const CellStep &s);
// x = text: into the text x owns where it is large enough and nothing else
// shows it, else as a copy x owns.
bool assignText(Symbol *x, const char *text);
// Frees the buffers the joins of the compiled code hold.
void freeJoins(Instr *code);

#endif
