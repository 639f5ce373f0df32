/* OpenGL gadgets: the "OpenGL" class procedure with the pixel format and
 * rendering context made at creation, the viewport kept to the window's
 * size, painting through the gadget's callback, and mouse input handed to
 * the parent window's pointer-input manager. */
#include <GL/gl.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/display/palette.h"
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/window.h"

/* Draw to a window, OpenGL support, double buffer. */
#define GL_GADGET_PIXEL_FLAGS (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER)

static int gl_current(const WmGlData *d) { return d->context && wglMakeCurrent(d->dc, d->context); }

static void gl_realize(HDC dc) {
    CK_CATCH();
    ds_realize_palette(dc);
    CK_RETURN();
}

/* A bit count as the pixel format descriptor holds it. */
static BYTE gl_bits(int32_t bits) { return (BYTE)(bits < 0 ? 0 : bits > 255 ? 255 : bits); }

/* A window whose pixel format cannot be had keeps no rendering context: it
 * paints nothing and cannot be made current. */
static void gl_create(WmGlData *d, HWND hwnd) {
    d->dc = GetDC(hwnd);
    if (!d->dc) return;
    PIXELFORMATDESCRIPTOR pfd = {0};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = GL_GADGET_PIXEL_FLAGS;
    pfd.iPixelType = d->rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    /* The buffers the client asked for: without a depth request the chosen
     * format may have none, and depth-tested drawing comes out wrong. */
    pfd.cColorBits = gl_bits(d->colourBits);
    pfd.cDepthBits = gl_bits(d->depthBits);
    int format = ChoosePixelFormat(d->dc, &pfd);
    if (format) SetPixelFormat(d->dc, format, &pfd);
    gl_realize(d->dc);
    d->context = wglCreateContext(d->dc);
}

static void gl_destroy(WmGlData *d, HWND hwnd) {
    if (d->context) {
        if (wglGetCurrentContext() == d->context) wglMakeCurrent(NULL, NULL);
        wglDeleteContext(d->context);
    }
    if (d->dc) ReleaseDC(hwnd, d->dc);
    d->context = NULL;
    d->dc = NULL;
}

static LRESULT gl_size(WmGadget *g, WmGlData *d, LPARAM lp) {
    int32_t width = LOWORD(lp), height = HIWORD(lp);
    if (gl_current(d)) glViewport(0, 0, width, height);
    if (d->resize) d->resize(g, d->user, width, height);
    return 0;
}

static LRESULT gl_paint(WmGadget *g, WmGlData *d, HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    /* Called also when the context cannot be made current: the client
     * learns of the paint either way. */
    if (d->paint) {
        gl_current(d);
        d->paint(g, d->user);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT CALLBACK wm_gadget_gl_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WmGadget *g = wm_gadget_from_handle(hwnd);
    WmGlData *d = (WmGlData *)wm_gadget_kind_data(g, WM_GADGET_GL);
    if (!d) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_CREATE:
        gl_create(d, hwnd);
        break;
    case WM_DESTROY:
        gl_destroy(d, hwnd);
        break;
    case WM_SIZE:
        return gl_size(g, d, lp);
    case WM_PAINT:
        return gl_paint(g, d, hwnd);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (g->parent && g->parent->input && wm_takes_input(g->parent))
            wm_input_mouse(g->parent->input, msg, wp);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int32_t wm_gl_make_current(WmGadget *g) {
    WmGlData *d = (WmGlData *)wm_gadget_kind_data(g, WM_GADGET_GL);
    return d && g->parent && gl_current(d) ? 1 : 0;
}

void wm_gl_swap(WmGadget *g) {
    WmGlData *d = (WmGlData *)wm_gadget_kind_data(g, WM_GADGET_GL);
    if (d && g->parent && d->dc) SwapBuffers(d->dc);
}
