// The framed shapes, pixel by pixel in the default colour map's system
// colours: '.' untouched (sky blue), 'W' white, 'D' dark grey, 'L' light
// grey, '#' black, 'Y' yellow, 'O' olive.
#include "display_fixture.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"

namespace {

using Art = std::vector<std::string>;

// Compares whole drawings with pictures written as strings. Each draw call makes a fresh canvas,
// floods it with system colour 9, runs one painter on it and turns the pixels into letters, so a
// pixel the shape should have left alone shows up as well as one it coloured wrongly. The painter
// is a plain function pointer, which means the lambdas handed in cannot capture. Shapes take their
// colours from the colour map in force, so a test that unmaps a code does so before it draws.
class Shapes : public DisplayTest {
  protected:
    Art draw(int w, int h, void (*paint)(DrawCtx *)) {
        Canvas canvas(w, h);
        canvas.clear(systemColour(9));
        paint(canvas.ctx());
        return canvas.art(0, 0, w, h,
                          {{systemColour(9), '.'},
                           {kWhite, 'W'},
                           {kGrey, 'D'},
                           {kLightGrey, 'L'},
                           {kBlack, '#'},
                           {systemColour(15), 'Y'},
                           {systemColour(3), 'O'}});
    }
};

TEST_F(Shapes, BevelCoversTwoPixelsAndLeavesItsCorners) {
    const Art raised = {
        ".WWWWWWWWWWWWWWWWWW.", "WWWWWWWWWWWWWWWWWWWD", "WW................DD", "WW................DD",
        "WW................DD", "WW................DD", "WW................DD", "WW................DD",
        "WWDDDDDDDDDDDDDDDDDD", ".DDDDDDDDDDDDDDDDDD.",
    };
    EXPECT_EQ(raised, draw(20, 10, [](DrawCtx *c) { ds_draw_bevel(c, 0, 0, 20, 10, 0); }));
    // Inset is more than a colour swap. Raised, the light edge runs to column 18 of row 1 and
    // fills columns 0 and 1 of row 8; inset, the dark edge stops at column 17 of row 1 and fills
    // just column 0 of row 8.
    const Art inset = {
        ".DDDDDDDDDDDDDDDDDD.", "DDDDDDDDDDDDDDDDDDWW", "DD................WW", "DD................WW",
        "DD................WW", "DD................WW", "DD................WW", "DD................WW",
        "DWWWWWWWWWWWWWWWWWWW", ".WWWWWWWWWWWWWWWWWW.",
    };
    EXPECT_EQ(inset, draw(20, 10, [](DrawCtx *c) { ds_draw_bevel(c, 0, 0, 20, 10, 1); }));
}

TEST_F(Shapes, BevelWithoutItsColoursDrawsNothing) {
    // Sets -1 against code 4107, after which the bevel must draw nothing at all, not the part
    // whose colours remain.
    const int32_t unmap[] = {-1, 4107, 4096};
    ds_colour_map_set(unmap);
    Art blank(10, std::string(20, '.'));
    EXPECT_EQ(blank, draw(20, 10, [](DrawCtx *c) { ds_draw_bevel(c, 0, 0, 20, 10, 0); }));
}

TEST_F(Shapes, GrooveHasFiveRows) {
    const Art groove = {
        "..........", "..DDDDDD..", ".DDDDDDDD.", "##########", ".WWWWWWWW.", "..WWWWWW..", "..........",
    };
    // The first number is the row of the black line. The groove reaches two rows to either side of
    // it, each a pixel shorter at both ends, so 3 fills rows 1 to 5.
    EXPECT_EQ(groove, draw(10, 7, [](DrawCtx *c) { ds_draw_groove(c, 3, 0, 10); }));
}

TEST_F(Shapes, ButtonStatesAndCorners) {
    const Art normal = {
        "...######...", "..#WWWWWW#..", ".#WWWWWWWD#.", "#WWWLLLLDDD#", "#WWLLLLLLDD#",
        "#WWLLLLLLDD#", "#WWWLLLLDDD#", ".#WDDDDDDD#.", "..#DDDDDD#..", "...######...",
    };
    EXPECT_EQ(normal, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 0, 0, 0, 12, 10, 0); }));
    const Art squared = {
        "############", "###WWWWWW###", "##WWWWWWWD##", "#WWWLLLLDDD#", "#WWLLLLLLDD#",
        "#WWLLLLLLDD#", "#WWWLLLLDDD#", "##WDDDDDDD##", "###DDDDDD###", "############",
    };
    // The last argument is a mask of corners to square: 15 fills all four with the outline colour,
    // 1 the top left. A cut corner leaves the canvas showing.
    EXPECT_EQ(squared, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 0, 0, 0, 12, 10, 15); }));
    const Art topLeft = {
        "#########...", "###WWWWWW#..", "##WWWWWWWD#.", "#WWWLLLLDDD#", "#WWLLLLLLDD#",
        "#WWLLLLLLDD#", "#WWWLLLLDDD#", ".#WDDDDDDD#.", "..#DDDDDD#..", "...######...",
    };
    EXPECT_EQ(topLeft, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 0, 0, 0, 12, 10, 1); }));
    const Art selected = {
        "...######...", "..#YYYYYY#..", ".#YYYYYYYD#.", "#YYYOOOODDD#", "#YYOOOOOODD#",
        "#YYOOOOOODD#", "#YYYOOOODDD#", ".#YDDDDDDD#.", "..#DDDDDD#..", "...######...",
    };
    // Selected puts yellow for white and olive for light grey but keeps the dark edge; disabled
    // fills the whole inside with dark grey.
    EXPECT_EQ(selected, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 1, 0, 0, 12, 10, 0); }));
    const Art disabled = {
        "...######...", "..#DDDDDD#..", ".#DDDDDDDD#.", "#DDDDDDDDDD#", "#DDDDDDDDDD#",
        "#DDDDDDDDDD#", "#DDDDDDDDDD#", ".#DDDDDDDD#.", "..#DDDDDD#..", "...######...",
    };
    EXPECT_EQ(disabled, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 2, 0, 0, 12, 10, 0); }));
}

TEST_F(Shapes, ButtonLackingASelectedColourDrawsNothingForThatState) {
    const int32_t unmap[] = {-1, 4119, 4096};
    ds_colour_map_set(unmap);
    Art blank(10, std::string(12, '.'));
    EXPECT_EQ(blank, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 1, 0, 0, 12, 10, 0); }));
    // State 0 under the same map still draws, so the missing colour stops the selected state and
    // not the button as a whole.
    EXPECT_NE(blank, draw(12, 10, [](DrawCtx *c) { ds_draw_button(c, 0, 0, 0, 12, 10, 0); }));
}

TEST_F(Shapes, SquareButtonStatesAndCorners) {
    const Art normal = {
        ".########.", "##WWWWWW##", "#WWWWWWLD#", "#WWLLLLDD#",
        "#WWLLLLDD#", "#WLDDDDDD#", "##DDDDDD##", ".########.",
    };
    EXPECT_EQ(normal, draw(10, 8, [](DrawCtx *c) { ds_draw_square_button(c, 0, 0, 0, 10, 8, 0); }));
    const Art selected = {
        "##########", "##DDDDDD##", "#DYYYYYYD#", "#DYYYYYYD#",
        "#DYYYYYYD#", "#DYYYYYYD#", "##DDDDDD##", "##########",
    };
    EXPECT_EQ(selected, draw(10, 8, [](DrawCtx *c) { ds_draw_square_button(c, 1, 0, 0, 10, 8, 15); }));
    const Art disabled = {
        ".########.", "##DDDDDD##", "#DDDDDDDD#", "#DDDDDDDD#",
        "#DDDDDDDD#", "#DDDDDDDD#", "##DDDDDD##", "#########.",
    };
    // 4 squares the bottom left corner, so the last row begins with the outline and ends
    // untouched.
    EXPECT_EQ(disabled, draw(10, 8, [](DrawCtx *c) { ds_draw_square_button(c, 2, 0, 0, 10, 8, 4); }));
}

}  // namespace
