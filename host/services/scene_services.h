// "QV Item Info" and "QV Image List": the host's scene items and images as
// modules walk them (the item and image lists of the panel services).  An
// item's identifier is its id, an image's its position from 1; both are
// looked up afresh on every call, so a changed scene never leaves a
// dangling identifier.
#ifndef QV_HOST_SCENE_SERVICES_H
#define QV_HOST_SCENE_SERVICES_H

#include "host/model/scene.h"
#include "sdk/qv_host_services.h"

// The scene the two services answer from, or null for none (empty walks).
// The scene must outlive its serving.
void scene_services_serve(const Scene *scene);

ItemInfoFuncs *item_info_service();
ImageListFuncs *image_list_service();

#endif
