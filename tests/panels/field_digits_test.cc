// Number fields and cells show their widest values whole: on the X server's
// picture of the panel the ink of each value lies inside its field, a pixel
// clear of the field's right edge, and is exactly as wide as the same text
// drawn in the panel font (a cut last digit shows narrower ink).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"

using namespace ptest;

namespace {

// The ink columns of `text` drawn in the panel font on white: its width.
int fontInkWidth(const char *text) {
    const int w = 200, h = 40;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, ds_font());
    RECT all{0, 0, w, h};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 10, text, (int)std::strlen(text));
    COLORREF white = GetPixel(dc, 0, 0);
    int left = w, right = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc, x, y) != white) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return right > left ? right - left : 0;
}

struct Case {
    const char *cls;
    int32_t kind;
    intptr_t words[3];
    double values[3];  // stored as integers for the integer kinds
    const char *shown[3];
};

// The widest values the fields are laid out for: three digits in the colour
// fields; a sign and four digits in the integer fields and cells (the
// sliders' -1000 to 1000); a real with four decimals in the real fields and
// cells; a sign, 100.0 and the percent sign in the percent fields (a
// percent field starts at 100).
const Case cases[] = {
    {QV_RGB_CONTROL, VAL_INT3, {}, {255, 128, 120}, {"255", "128", "120"}},
    {QV_RGB_VEC_CONTROL, VAL_INT3, {}, {255, 128, 120}, {"255", "128", "120"}},
    {QV_MINI_RGB_CONTROL, VAL_INT3, {}, {255, 128, 120}, {"255", "128", "120"}},
    {QV_MINI_HSV_CONTROL, VAL_INT3, {}, {255, 128, 120}, {"255", "128", "120"}},
    {QV_MINI_SLIDER_CONTROL, VAL_INT, {0, -1000, 1000}, {-1000}, {"-1000"}},
    {QV_SLIDER_CONTROL, VAL_INT, {100, -1000, 1000}, {-1000}, {"-1000"}},
    {QV_NUM_CONTROL, VAL_INT, {}, {-1000}, {"-1000"}},
    {QV_VEC_CONTROL, VAL_INT3, {}, {-1000, 1000, -999}, {"-1000", "1000", "-999"}},
    {QV_NUM_INFO_CONTROL, VAL_INT, {}, {-1000}, {"-1000"}},
    {QV_VEC_INFO_CONTROL, VAL_INT3, {}, {-1000, 1000, -999}, {"-1000", "1000", "-999"}},
    {QV_FLOAT_CONTROL, VAL_REAL, {}, {-1.25}, {"-1.2500"}},
    {QV_FLOAT_CONTROL, VAL_PERCENT, {}, {100}, {" 100.0 %"}},
    {QV_FLOAT_CONTROL, VAL_PERCENT, {}, {-100}, {"-100.0 %"}},
    {QV_FLOAT_INFO_CONTROL, VAL_PERCENT, {}, {-100}, {"-100.0 %"}},
    {QV_FVEC_CONTROL, VAL_REAL3, {}, {-1.25, 1.25, 0.5}, {"-1.2500", "1.2500", "0.5000"}},
    {QV_FLOAT_INFO_CONTROL, VAL_REAL, {}, {-1.25}, {"-1.2500"}},
    {QV_FVEC_INFO_CONTROL, VAL_REAL3, {}, {-1.25, 1.25, 0.5}, {"-1.2500", "1.2500", "0.5000"}},
};

bool integerKind(int32_t kind) { return kind == VAL_INT || kind == VAL_INT3; }

void storeCase(Control *c, const Case &t) {
    ControlValue v{};
    v.kind = t.kind;
    for (int k = 0; k < 3; ++k) {
        if (integerKind(t.kind))
            qvSetIntElement(&v, k, (int32_t)t.values[k]);
        else
            v.b.real[k] = t.values[k];
    }
    c->store(c, CT_VALUE, &v);
}

// The fields that show numbers: the edit fields, or a display's cells.
int numberField(Control *c, int n) {
    ControlBody *b = controlBody(c);
    bool anyEdit = false;
    for (int i = 0; i < b->fieldCount; ++i)
        anyEdit = anyEdit || (b->fields[i] && b->fields[i]->kind == WM_GADGET_EDIT);
    for (int i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i] || (anyEdit && b->fields[i]->kind != WM_GADGET_EDIT)) continue;
        if (n-- == 0) return i;
    }
    return -1;
}

// "" when the field shows all of `text`, else what it shows.
std::string shownWhole(const Picture &picture, Control *c, int i, const char *text) {
    RECT r = fieldRect(c, i);
    RECT ink = inkBox(picture, r, picture.at(r.left, r.top));
    int want = fontInkWidth(text), got = ink.right - ink.left;
    if (got == want && ink.right <= r.right - 1 && ink.left >= r.left) return "";
    char what[160];
    std::snprintf(what, sizeof what, "\"%s\" in field %d (%ld..%ld): ink %ld..%ld, %d wide, drawn %d wide",
                  text, i, (long)r.left, (long)r.right, (long)ink.left, (long)ink.right, got, want);
    return what;
}

}  // namespace

TEST(NumberFields, ShowTheirWidestValuesWhole) {
    for (const Case &t : cases) {
        // Freeing a panel detaches the services: each panel activates them.
        const PanelFuncs *f = activate();
        ASSERT_NE(nullptr, f);
        Panel *p = f->newPanel("Digits", nullptr);
        ASSERT_NE(nullptr, p);
        ControlDesc d{};
        d.kind = t.kind;
        for (int k = 0; k < 3; ++k)
            d.words[k] = t.words[k];
        Control *c = f->makeControl(p, t.cls, &d, "Value");
        ASSERT_NE(nullptr, c) << t.cls;
        openModeless(f, p);
        storeCase(c, t);
        c->paint(c, DM_NORMAL);
        // No field keeps the focus, whose selection would hide the text.
        SetFocus(handleOf(p));
        pump(p);
        Picture picture;
        std::string error;
        ASSERT_TRUE(readPanelOnScreen(handleOf(p), std::string("number-fields-") + t.cls, picture, error))
            << error;
        for (int n = 0; n < 3 && t.shown[n]; ++n) {
            int i = numberField(c, n);
            ASSERT_GE(i, 0) << t.cls << " field " << n;
            EXPECT_EQ("", shownWhole(picture, c, i, t.shown[n])) << t.cls;
        }
        f->closePanel(p);
        f->freePanel(p);
    }
}
