/* The window side of a panel: its "Ok" and "Cancel" buttons, the paint
 * order, keys and activation. */
#ifndef QV_PANELS_PANEL_WINDOW_H
#define QV_PANELS_PANEL_WINDOW_H

#include "panels/panel.h"

/* Makes the two buttons (absent when they cannot be made) and installs the
 * panel's key, paint, activation and closing functions on its window. */
void panelWindowInit(Panel *panel);
/* Places the buttons for the panel's current size. */
void panelLayoutButtons(Panel *panel);
/* Button width and height for the current font. */
void panelButtonSize(int32_t *width, int32_t *height);
/* Once the native window is open: what the panel adds to it. */
void panelWindowOpened(Panel *panel);
/* Opens the buttons, then every control's fields; closes them likewise. */
void panelOpenGadgets(Panel *panel);
void panelCloseGadgets(Panel *panel);

#endif
