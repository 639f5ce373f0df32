/* OpenGL gadgets: the "OpenGL" class procedure with the pixel format and
 * rendering context made at creation, the viewport kept to the window's
 * size, painting through the gadget's callback, and mouse input handed to
 * the parent window's pointer-input manager.
 *
 * The context renders into a hidden top-level window of the gadget's size
 * (its surface), not into the gadget's child window: under Wine, OpenGL
 * drawn into a child window never reaches the screen, nor does GDI drawn
 * over it once it has a pixel format, while a top-level window's buffers
 * can always be read.  Each swap copies the surface's back buffer into the
 * gadget's window with GDI, so the picture the client drew is what the
 * user sees. */
#include <GL/gl.h>

#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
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

/* BGRA as glReadPixels delivers it for a 32-bit DIB. */
#define GL_GADGET_BGRA 0x80E1

/* A hidden top-level window of the system's static class: it is never
 * shown, so it needs no window procedure of its own. */
static HWND gl_surface_new(int32_t width, int32_t height) {
    return CreateWindowExA(0, "STATIC", NULL, WS_POPUP, 0, 0, width > 0 ? width : 1, height > 0 ? height : 1,
                           NULL, NULL, NULL, NULL);
}

/* A surface whose pixel format cannot be had keeps no rendering context:
 * the gadget paints nothing and cannot be made current. */
static void gl_create(WmGlData *d, const CREATESTRUCTA *cs) {
    HWND surface = gl_surface_new(cs->cx, cs->cy);
    d->dc = surface ? GetDC(surface) : NULL;
    if (!d->dc) {
        if (surface) DestroyWindow(surface);
        return;
    }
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

static void gl_destroy(WmGlData *d) {
    if (d->context) {
        if (wglGetCurrentContext() == d->context) wglMakeCurrent(NULL, NULL);
        wglDeleteContext(d->context);
    }
    if (d->dc) {
        HWND surface = WindowFromDC(d->dc);
        ReleaseDC(surface, d->dc);
        if (surface) DestroyWindow(surface);
    }
    d->context = NULL;
    d->dc = NULL;
}

/* Copies the back buffer of the current context into the gadget's window:
 * RGBA pixels as a 32-bit DIB, colour indices as an 8-bit DIB of the
 * shared palette's entries.  Without memory for the pixels nothing is
 * copied. */
static void gl_present(WmGadget *g, const WmGlData *d) {
    RECT r;
    if (!GetClientRect(g->hwnd, &r) || r.right <= 0 || r.bottom <= 0) return;
    int32_t w = r.right, h = r.bottom, bytesPerPixel = d->rgba ? 4 : 1;
    uint32_t rowBytes = ((uint32_t)(w * bytesPerPixel) + 3u) & ~3u, bytes = rowBytes * (uint32_t)h;
    CK_CATCH();
    struct {
        BITMAPINFOHEADER header;
        WORD entries[256];
    } info;
    memset(&info, 0, sizeof info);
    BYTE *pixels = (BYTE *)ck_alloc(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, d->rgba ? GL_GADGET_BGRA : GL_COLOR_INDEX, GL_UNSIGNED_BYTE, pixels);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    info.header.biHeight = h; /* bottom-up, as OpenGL reads */
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)(bytesPerPixel * 8);
    info.header.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i)
        info.entries[i] = (WORD)i;
    HDC dc = GetDC(g->hwnd);
    if (dc) {
        gl_realize(dc);
        SetDIBitsToDevice(dc, 0, 0, (DWORD)w, (DWORD)h, 0, 0, 0, (UINT)h, pixels, (BITMAPINFO *)&info,
                          d->rgba ? DIB_RGB_COLORS : DIB_PAL_COLORS);
        ReleaseDC(g->hwnd, dc);
    }
    ck_free(pixels, bytes);
    CK_RETURN();
}

static LRESULT gl_size(WmGadget *g, WmGlData *d, LPARAM lp) {
    int32_t width = LOWORD(lp), height = HIWORD(lp);
    HWND surface = d->dc ? WindowFromDC(d->dc) : NULL;
    if (surface)
        SetWindowPos(surface, NULL, 0, 0, width > 0 ? width : 1, height > 0 ? height : 1,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
        gl_create(d, (const CREATESTRUCTA *)lp);
        break;
    case WM_DESTROY:
        gl_destroy(d);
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
        if (g->parent && g->parent->input && wm_takes_input(g->parent)) wm_input_mouse(g->parent->input, msg);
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
    if (!d || !g->parent || !d->dc) return;
    if (gl_current(d)) gl_present(g, d);
    SwapBuffers(d->dc);
}
