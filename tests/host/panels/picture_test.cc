// Pictures of the input scripts' check-shot: compared pixel by pixel
// within a tolerance, the mismatch marked, and PNG files read back as
// written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/panels/picture.h"

namespace {

// Checks picture comparison and the PNG round trip on small pictures built in memory. filled()
// makes a picture of one colour, stored row after row with three bytes a pixel, and the tests then
// change single channels through at(x, y), so that the number and place of the differences are
// known beforehand.
Picture filled(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) {
        p.rgb.push_back(r);
        p.rgb.push_back(g);
        p.rgb.push_back(b);
    }
    return p;
}

TEST(Picture, DifferencesBeyondTheToleranceAreCountedFromTheFirst) {
    Picture ref = filled(4, 3, 100, 150, 200);
    Picture off = ref;
    off.at(2, 1)[1] = 160;  // 10 greener
    off.at(0, 2)[0] = 97;   // 3 less red
    // A difference equal to the tolerance still passes: at 3 only the green pixel, 10 off, is
    // counted, and at 10 none is. The search goes row by row, so (2, 1) comes before (0, 2).
    const struct {
        int tolerance;
        long count;
        int x, y;
    } cases[] = {{0, 2, 2, 1}, {3, 1, 2, 1}, {9, 1, 2, 1}, {10, 0, 0, 0}, {255, 0, 0, 0}};
    for (const auto &c : cases) {
        PictureDifference d = comparePictures(ref, off, c.tolerance, nullptr);
        EXPECT_FALSE(d.sizeDiffers);
        EXPECT_EQ(c.count, d.count) << "tolerance " << c.tolerance;
        EXPECT_EQ(c.count == 0, d.same());
        if (c.count == 0) continue;
        EXPECT_EQ(c.x, d.firstX);
        EXPECT_EQ(c.y, d.firstY);
        EXPECT_EQ(150, d.expected[1]);
        EXPECT_EQ(160, d.found[1]);
    }
}

TEST(Picture, TheMarkedPictureShowsOnlyTheDifferingPixelsInMagenta) {
    Picture ref = filled(3, 2, 90, 90, 90), off = ref, marked;
    off.at(1, 1)[2] = 0;
    PictureDifference d = comparePictures(ref, off, 0, &marked);
    EXPECT_EQ(1, d.count);
    ASSERT_EQ(3, marked.width);
    ASSERT_EQ(2, marked.height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const unsigned char *m = marked.at(x, y);
            bool differs = x == 1 && y == 1;
            // Matching pixels are dimmed, here from 90 to 30, so that the magenta stands out.
            EXPECT_EQ(differs ? 255 : 30, m[0]) << x << "," << y;
            EXPECT_EQ(differs ? 0 : 30, m[1]) << x << "," << y;
            EXPECT_EQ(differs ? 255 : 30, m[2]) << x << "," << y;
        }
}

TEST(Picture, PicturesOfAnotherSizeDifferAsAWhole) {
    // Tolerance 255 forgives every channel difference, so only the size can make these differ.
    PictureDifference d = comparePictures(filled(4, 3, 1, 2, 3), filled(4, 4, 1, 2, 3), 255, nullptr);
    EXPECT_TRUE(d.sizeDiffers);
    EXPECT_FALSE(d.same());
}

TEST(Picture, APngFileReadsBackAsWrittenAndAMissingOneIsAnError) {
    Picture p = filled(5, 2, 10, 20, 30);
    // Changes the last pixel, so that a file cut short or with its channels swapped would not
    // compare as the same.
    p.at(4, 1)[0] = 250;
    const std::string path = "picture_test_roundtrip.png";
    ASSERT_TRUE(writePng(path, p));
    Picture back;
    std::string error;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_TRUE(comparePictures(p, back, 0, nullptr).same());
    std::remove(path.c_str());
    EXPECT_FALSE(readPng("no_such_picture.png", back, error));
    EXPECT_EQ("cannot read the picture no_such_picture.png", error);
    EXPECT_FALSE(writePng(path, Picture())) << "an empty picture is no PNG";
}

}  // namespace
