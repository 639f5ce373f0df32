// What a palette screen shows for a colour.  Under Wine a palette screen
// shows every colour through the 20 static colours of the system palette:
// a colour that is one of them as it is, any other as a pattern of them,
// whatever entry of the shared palette holds the exact colour.
#ifndef QV_TESTS_SUPPORT_STATIC_COLOURS_H
#define QV_TESTS_SUPPORT_STATIC_COLOURS_H

#include <windows.h>

#include <string>
#include <vector>

namespace qvtest {

// Squared distance of two colours (0x00BBGGRR).
int colourDistance(COLORREF a, COLORREF b);
bool isStaticColour(COLORREF c);
// The static colour nearest to c.
COLORREF nearestStaticColour(COLORREF c);
// "" when `pixels` show `colour` as the palette screen shows it: each a
// static colour, the one nearest to `colour` among them, and their mean no
// farther from `colour` than a quarter of its distance from black (so black
// shows as black alone); else what they show instead.
std::string showsThroughStatics(const std::vector<COLORREF> &pixels, COLORREF colour);

}  // namespace qvtest

#endif
