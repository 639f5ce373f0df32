/* Rendering of the gallery's OpenGL view. */
#include "gallery_view.h"

#include <windows.h>

#include <GL/gl.h>

#include <cmath>

namespace {

// Draws one coloured block per host object on a ring around the vertical axis, redoing all the
// OpenGL state it needs on each call.
const int kObjectKind = 0;
const float kPi = 3.14159265f;

void block(float x, float z, float size) {
    const float s = size / 2;
    glBegin(GL_QUADS);
    glVertex3f(x - s, -s, z - s);
    glVertex3f(x + s, -s, z - s);
    glVertex3f(x + s, s, z - s);
    glVertex3f(x - s, s, z - s);
    glVertex3f(x - s, -s, z + s);
    glVertex3f(x - s, s, z + s);
    glVertex3f(x + s, s, z + s);
    glVertex3f(x + s, -s, z + s);
    glEnd();
}

}  // namespace

void renderObjects(const ItemInfoFuncs *items, int angle) {
    glClearColor(0.12f, 0.14f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1.4, 1.4, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL applies the later rotation to the vertices first, so the ring turns about its own
    // axis and is then tilted by 20 degrees.
    glRotatef(20, 1, 0, 0);
    glRotatef((float)angle, 0, 1, 0);
    int count = 0;
    if (items && items->first && items->next)
        for (void *i = items->first(kObjectKind, nullptr); i; i = items->next(i))
            ++count;
    for (int k = 0; k < count; ++k) {
        // Four objects sit at 0, 90, 180 and 270 degrees. With none, the loop body and its
        // division by count are not reached.
        float a = 2 * kPi * k / count;
        glColor3f(0.4f + 0.6f * (k % 2), 0.3f + 0.2f * (k % 3), 1.0f - 0.25f * (k % 4));
        block(std::cos(a) * 1.1f, std::sin(a) * 1.1f, 0.5f);
    }
    glDisable(GL_DEPTH_TEST);
}
