/* The gallery's OpenGL view: the host scene's objects, one coloured block
 * each on a ring, turned about the vertical by an angle in degrees. */
#ifndef QV_EXAMPLES_GALLERY_VIEW_H
#define QV_EXAMPLES_GALLERY_VIEW_H

#include "qv_host_services.h"

/* Renders into the current OpenGL context; `items` may be null (no
 * objects). */
void renderObjects(const ItemInfoFuncs *items, int angle);

#endif
