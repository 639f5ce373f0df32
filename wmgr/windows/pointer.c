/* Pointer-input managers: areas, handlers and their bindings, the base
 * cursor, and the dispatch of mouse messages with grabs, hovering and
 * holding the pointer. */
#include "wmgr/windows/pointer.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/pool.h"
#include "wmgr/core/registry.h"
#include "wmgr/windows/cursor.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

/* --- defaults ------------------------------------------------------------ */

static int32_t QV_CALL area_no_hit(WmArea *area, int32_t x, int32_t y) {
    (void)area;
    (void)x;
    (void)y;
    /* An area gets no presses or hovering until its owner replaces this test. */
    return 0;
}

/* Start and current point begin equal, and area_track moves only the current one. After a begin at
   (10, 20) and a track to (15, 18), the drag has gone (5, -2) from its start. */
static void QV_CALL area_begin(WmArea *area, int32_t x, int32_t y) {
    area->startX = area->x = x;
    area->startY = area->y = y;
}

static void QV_CALL area_track(WmArea *area, int32_t x, int32_t y) {
    area->x = x;
    area->y = y;
}

static void QV_CALL handler_nothing(WmHandler *handler, WmArea *area) {
    (void)handler;
    (void)area;
}

/* The node field is not touched here, yet wm_input_remove_area reads it: it must be null for an
   area that was not added. */
void wm_area_init(WmArea *area) {
    area->magic = WM_AREA_MAGIC;
    area->hit = area_no_hit;
    area->begin = area_begin;
    area->track = area_track;
}

void wm_handler_init(WmHandler *handler) {
    handler->magic = WM_HANDLER_MAGIC;
    handler->flags = 0;
    /* The callbacks are called without a null test, so a handler needs a function in every slot,
       and its owner replaces just those it wants. */
    handler->attach = handler->detach = handler->press = handler->drag = handler_nothing;
    handler->release = handler->enter = handler->leave = handler->hover = handler_nothing;
}

/* --- the manager --------------------------------------------------------- */

/* Cursor caches of every manager of this module come from one pool, because
 * a registered cursor record (the built-in table among them) shares its
 * cache between the managers it is registered with: a cache must outlive
 * the manager that built it. */
static Pool *cache_pool;
static int32_t cache_pool_users;

static void release_cache_pool(void *unused1, void *unused2) {
    (void)unused1;
    (void)unused2;
    /* Managers count as users from wm_input_new on; the last one to go takes the pool with it, and
       a later manager starts a new one. */
    if (--cache_pool_users == 0) {
        pool_free(cache_pool);
        cache_pool = NULL;
    }
}

static int cursor_compare(intptr_t key, const void *record) {
    uint32_t a = (uint32_t)key, b = ((const WmCursor *)record)->number;
    /* Compared rather than subtracted, because the difference of two 32-bit numbers may not fit an
       int: 0x80000000 must sort after 1. */
    return a < b ? -1 : a > b;
}

static intptr_t cursor_key(const void *record) { return (intptr_t)((const WmCursor *)record)->number; }

static void build_hook(void *record, void *context) {
    wm_cursor_build((WmCursor *)record, (WmInput *)context);
}

static void release_hook(void *record, void *context) {
    wm_cursor_release((WmCursor *)record, (WmInput *)context);
}

static void free_registry_action(void *registry, void *unused) {
    (void)unused;
    reg_free((Registry *)registry);
}

WmInput *wm_input_new(void) {
    WmInput *input;
    CK_OPERATION(NULL);
    input = (WmInput *)ck_alloc(sizeof *input);
    ck_action(ck_free_action, input, CK_WORD(sizeof *input));
    list_init(&input->areas);
    list_init(&input->bindings);
    list_init(&input->cursorBindings);
    input->stack[0].count = 1;

    /* The user is counted only once the pool exists, and the release is registered right after the
       count, so a later failure here takes back exactly one use. */
    if (!cache_pool && !(cache_pool = pool_new(sizeof(WmCursorCache)))) ck_raise();
    cache_pool_users++;
    ck_action(release_cache_pool, NULL, NULL);
    input->caches = cache_pool;

    input->cursors = reg_new(cursor_compare, cursor_key, sizeof(WmCursor), 0);
    if (!input->cursors) ck_raise();
    ck_action(free_registry_action, input->cursors, NULL);
    /* The hooks must be set before the built-in table is added, since they are what builds its
       native cursors. */
    reg_set_hooks(input->cursors, build_hook, release_hook, input);
    if (!reg_add_table(input->cursors, wm_builtin_cursors)) ck_raise();
    CK_RETURN(input);
}

void wm_input_free(WmInput *input) {
    /* The registry goes before the pool: its release hook puts cursor caches back into that pool,
       which the next call may free. */
    reg_free(input->cursors);
    release_cache_pool(NULL, NULL);
    ListNode *n;
    while ((n = list_rem_head(&input->cursorBindings)) != NULL)
        ck_free(n, sizeof(WmCursorBinding));
    ck_free(input, sizeof *input);
}

/* The base cursor follows the cursor binding of the lowest bound priority. */
static void update_base_cursor(WmInput *input) {
    /* Without a window the base stays as it is; wm_input_bind_window calls this again once one is
       bound. */
    if (!input->bound) return;
    if (list_is_empty(&input->bindings)) {
        wm_cursor_set_base(input, WM_CURSOR_ARROW);
        return;
    }
    /* The list is kept in priority order, so its first binding has the lowest. With handlers at 10
       and 20 and a cursor set only for 20, priority 10 finds no match and the default cursor is
       used. */
    int32_t priority = ((WmBinding *)input->bindings.first)->priority;
    int32_t cursor = input->defaultCursor;
    for (ListNode *n = input->cursorBindings.first; n->next; n = n->next)
        if (((WmCursorBinding *)n)->priority == priority) {
            cursor = ((WmCursorBinding *)n)->cursor;
            break;
        }
    wm_cursor_set_base(input, cursor);
}

void wm_input_bind_window(WmInput *input, WmWindow *window) {
    /* The arrow is set here because update_base_cursor returns at once for an unbound manager. */
    if (!window) wm_cursor_set_base(input, WM_CURSOR_ARROW);
    input->window = window;
    input->bound = window != NULL;
    update_base_cursor(input);
}

void wm_input_add_area(WmInput *input, WmArea *area, int32_t priority) {
    WmAreaNode *node;
    CK_OPERATION();
    node = (WmAreaNode *)ck_alloc(sizeof *node);
    node->priority = priority;
    node->input = input;
    node->area = area;
    list_enqueue(&input->areas, (ListKeyedNode *)node);
    /* An area holds one node, so it belongs to one manager at a time. The node is stored last, and
       a failed allocation leaves the area as it was. */
    area->node = node;
    CK_RETURN();
}

void wm_input_remove_area(WmArea *area) {
    if (!area->node) return;
    list_remove(&area->node->link);
    ck_free(area->node, sizeof *area->node);
    area->node = NULL;
}

void wm_input_add_handler(WmInput *input, WmHandler *handler, WmArea *area, int32_t priority) {
    WmBinding *binding;
    CK_OPERATION();
    binding = (WmBinding *)ck_alloc(sizeof *binding);
    binding->priority = priority;
    binding->input = input;
    binding->area = area;
    binding->handler = handler;
    list_enqueue(&input->bindings, (ListKeyedNode *)binding);
    handler->binding = binding;
    /* The binding is complete and linked before attach runs, so the callback can use
       handler->binding, and the allocation's operation no longer covers it. */
    ck_leave();
    handler->attach(handler, area);
    update_base_cursor(input);
}

static void hold_pointer(WmInput *input, int on);

void wm_input_remove_handler(WmHandler *handler) {
    WmBinding *binding = handler->binding;
    if (!binding) return;
    WmInput *input = binding->input;
    /* detach runs while the binding still exists, so the handler can reach its manager and area. */
    handler->detach(handler, binding->area);
    /* A handler that goes must not stay grabbed or hovered. */
    if (input->grabbed == handler) {
        /* Ending the hold brings the pointer back; no release will do it once the grab is cleared. */
        if (input->holding) hold_pointer(input, 0);
        input->grabbed = NULL;
        input->grabbedArea = NULL;
    }
    if (input->hovered == handler) input->hovered = NULL;
    handler->binding = NULL;
    list_remove(&binding->link);
    ck_free(binding, sizeof *binding);
    update_base_cursor(input);
}

void wm_input_set_mode_cursor(WmInput *input, int32_t priority, int32_t cursor) {
    WmCursorBinding *found = NULL;
    for (ListNode *n = input->cursorBindings.first; n->next && !found; n = n->next)
        if (((WmCursorBinding *)n)->priority == priority) found = (WmCursorBinding *)n;
    /* A priority has one entry: setting it again overwrites the cursor below, and only a new
       priority needs memory. */
    if (!found) {
        CK_OPERATION();
        found = (WmCursorBinding *)ck_alloc(sizeof *found);
        found->priority = priority;
        list_add_head(&input->cursorBindings, &found->link);
        ck_leave();
    }
    found->cursor = cursor;
    update_base_cursor(input);
}

int wm_input_grabbing(const WmInput *input) { return input->grabbed != NULL; }

/* --- mouse messages ------------------------------------------------------ */

enum { PHASE_MOVE, PHASE_PRESS, PHASE_RELEASE };

static POINT message_pos(void) {
    DWORD pos = GetMessagePos();
    /* The casts to short keep the sign: on a monitor left of the primary one, a low word of 0xFFF6
       means x = -10, not 65526. */
    POINT p = {(short)LOWORD(pos), (short)HIWORD(pos)};
    return p;
}

/* Holding hides the pointer and, unless the host asks otherwise, pins it
 * where the drag began; its motion is then accumulated in x and y. */
static void hold_pointer(WmInput *input, int on) {
    if (on) {
        input->holding = 1;
        wm_cursor_push(input, WM_CURSOR_HIDDEN);
        if (wm_pointer_hold() == NULL) {
            POINT p = message_pos();
            input->pinning = 1;
            input->heldX = p.x;
            input->heldY = p.y;
        }
    } else {
        input->holding = 0;
        wm_cursor_pop(input);
        if (input->pinning) {
            SetCursorPos(input->heldX, input->heldY);
            input->pinning = 0;
        }
    }
}

static void update_position(WmInput *input) {
    if (input->pinning) {
        POINT p;
        /* Held at (400, 300) and now read at (407, 298), the pointer adds 7 to x and takes 2 from
           y, then is put back. A move message caused by putting it back finds no difference and
           adds nothing. */
        if (GetCursorPos(&p) && (p.x != input->heldX || p.y != input->heldY)) {
            input->x += p.x - input->heldX;
            input->y += p.y - input->heldY;
            SetCursorPos(input->heldX, input->heldY);
        }
        return;
    }
    POINT p = message_pos();
    /* Areas are tested in client coordinates; without an open window the point stays in screen
       coordinates. */
    if (input->window && input->window->hwnd) ScreenToClient(input->window->hwnd, &p);
    input->x = p.x;
    input->y = p.y;
}

static WmHandler *find_handler(WmInput *input, int hovering, int32_t modifiers, WmArea **areaOut) {
    WmArea *area = NULL;
    for (ListNode *n = input->areas.first; n->next; n = n->next) {
        WmArea *a = ((WmAreaNode *)n)->area;
        /* The first area hit ends the search, even when none of its handlers suits, so areas
           further down the list do not get the message. */
        if (a->hit(a, input->x, input->y)) {
            area = a;
            break;
        }
    }
    *areaOut = area;
    if (!area) return NULL;
    WmHandler *found = NULL;
    for (ListNode *n = input->bindings.first; n->next; n = n->next) {
        WmBinding *b = (WmBinding *)n;
        if (b->area != area) continue;
        /* With Alt down only handlers flagged for it qualify; without Alt the flag makes no
           difference. */
        if ((modifiers & WM_MOD_ALT) && !(b->handler->flags & WM_HANDLER_ALT)) continue;
        if (hovering && !(b->handler->flags & WM_HANDLER_HOVER)) continue;
        found = b->handler;
        break;
    }
    /* This runs for hovering too and also when no handler was found, so the area's start point
       follows the pointer until a drag begins. */
    area->begin(area, input->x, input->y);
    return found;
}

static void dispatch(WmInput *input, int phase, int32_t button, int32_t modifiers) {
    int hovering = phase == PHASE_MOVE && !input->grabbed;
    WmHandler *handler;
    WmArea *area;
    /* Only hovering and a press without a grab search by position. During a drag the grabbed
       handler gets the messages even when the pointer has left its area. */
    if (hovering || (phase == PHASE_PRESS && !input->grabbed)) {
        handler = find_handler(input, hovering, modifiers, &area);
    } else {
        handler = input->grabbed;
        area = input->grabbedArea;
    }

    if (hovering) {
        if (handler != input->hovered) {
            WmHandler *previous = input->hovered;
            /* The old handler leaves before the new one enters. */
            if (previous) previous->leave(previous, previous->binding ? previous->binding->area : NULL);
            if (handler) handler->enter(handler, area);
        }
        if (handler) handler->hover(handler, area);
        input->hovered = handler;
        return;
    }
    /* A press that finds no handler grabs nothing, so the moves after it hover instead of
       dragging. */
    if (!handler) return;
    handler->button = button;
    handler->modifiers = modifiers;
    switch (phase) {
    case PHASE_PRESS:
        input->grabbed = handler;
        input->grabbedArea = area;
        /* The hold starts before press is called, so that callback already runs with the pointer
           hidden. */
        if (handler->flags & WM_HANDLER_HOLD) hold_pointer(input, 1);
        handler->press(handler, area);
        break;
    case PHASE_MOVE:
        area->track(area, input->x, input->y);
        handler->drag(handler, area);
        break;
    case PHASE_RELEASE:
        if (input->holding) hold_pointer(input, 0);
        /* The area takes the final position first, so the release callback sees where the drag
           ended. The grab is cleared only afterwards, and wm_input_grabbing still answers 1 during
           the callback. */
        area->track(area, input->x, input->y);
        handler->release(handler, area);
        input->grabbed = NULL;
        input->grabbedArea = NULL;
        break;
    }
}

/* The message's key flags (MK_...) hold this button down. */
static int button_held(int32_t button, WPARAM keys) {
    static const WPARAM flags[] = {0, MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
    /* The range test comes first, so button 0 or 4 answers 0 without reading past the table. */
    return button > 0 && button < 4 && (keys & flags[button]) != 0;
}

/* Ends the drag under way as its release would, at the position last
 * stored, and gives the capture back.  For a drag whose release never came
 * (it went to another window, or the capture went elsewhere). */
static void end_drag(WmInput *input) {
    /* Kept in a local because the field is cleared before the release is dispatched. */
    int32_t button = input->button;
    input->button = WM_BUTTON_NONE; /* before the capture goes: that notice finds no drag */
    HWND hwnd = input->window ? input->window->hwnd : NULL;
    if (hwnd && GetCapture() == hwnd) ReleaseCapture();
    if (input->grabbed) dispatch(input, PHASE_RELEASE, button, wm_modifiers(input->window));
}

void wm_input_capture_changed(WmInput *input, HWND gaining) {
    HWND hwnd = input->window ? input->window->hwnd : NULL;
    /* A window that takes the capture it already has loses nothing, so the drag goes on. */
    if (input->button != WM_BUTTON_NONE && gaining != hwnd) end_drag(input);
}

int wm_input_mouse(WmInput *input, UINT message, WPARAM keys) {
    if (message == WM_SETCURSOR) {
        /* Windows asks for the cursor again as the pointer moves, so the handle of the last
           wm_cursor_show is put back. */
        if (input->cursorHandle) SetCursor(input->cursorHandle);
        return 0;
    }
    int phase;
    int32_t button;
    switch (message) {
    case WM_MOUSEMOVE:
        phase = PHASE_MOVE;
        button = input->button;
        break;
    case WM_LBUTTONDOWN:
        phase = PHASE_PRESS;
        button = WM_BUTTON_LEFT;
        break;
    case WM_MBUTTONDOWN:
        phase = PHASE_PRESS;
        button = WM_BUTTON_MIDDLE;
        break;
    case WM_RBUTTONDOWN:
        phase = PHASE_PRESS;
        button = WM_BUTTON_RIGHT;
        break;
    case WM_LBUTTONUP:
        phase = PHASE_RELEASE;
        button = WM_BUTTON_LEFT;
        break;
    case WM_MBUTTONUP:
        phase = PHASE_RELEASE;
        button = WM_BUTTON_MIDDLE;
        break;
    case WM_RBUTTONUP:
        phase = PHASE_RELEASE;
        button = WM_BUTTON_RIGHT;
        break;
    default:
        return 0;
    }
    HWND hwnd = input->window ? input->window->hwnd : NULL;
    /* The active button up in this message's flags (other than in its own
     * release), or pressed anew: its release went elsewhere, so the drag
     * ends here before this message counts. */
    if (input->button != WM_BUTTON_NONE) {
        int ownRelease = phase == PHASE_RELEASE && button == input->button;
        int pressedAnew = phase == PHASE_PRESS && button == input->button;
        /* If a left drag is active and a move arrives without MK_LBUTTON, the drag ends here and
           the same move goes on as hovering. A second left press ends the old drag and then starts
           its own. */
        if (pressedAnew || (!ownRelease && !button_held(input->button, keys))) {
            end_drag(input);
            if (phase == PHASE_MOVE) button = WM_BUTTON_NONE;
        }
    }
    /* The capture keeps moves and the release coming while the pointer is outside the window. */
    if (phase == PHASE_PRESS && hwnd && input->button == WM_BUTTON_NONE) SetCapture(hwnd);
    /* There is no drag to end, either because its press was not seen here or because end_drag has
       just finished it. */
    if (phase == PHASE_RELEASE && input->button == WM_BUTTON_NONE) {
        if (hwnd && GetCapture() == hwnd) ReleaseCapture();
        return 0;
    }
    /* One button at a time: another button neither starts nor ends a drag,
     * and its release does not end the drag's capture. */
    if (phase != PHASE_MOVE && input->button != WM_BUTTON_NONE && button != input->button) return 1;
    /* The field is cleared before ReleaseCapture, whose notice may reach wm_input_capture_changed:
       finding no button there, it does not end the drag a second time. The grab still stands, so
       the dispatch below delivers the release. */
    input->button = phase == PHASE_PRESS ? button : phase == PHASE_RELEASE ? WM_BUTTON_NONE : input->button;
    if (phase == PHASE_RELEASE && hwnd && GetCapture() == hwnd) ReleaseCapture();
    /* The position must be current before dispatch, which tests areas and tracks drags with
       input->x and input->y. */
    update_position(input);
    dispatch(input, phase, button, wm_modifiers(input->window));
    return 1;
}
