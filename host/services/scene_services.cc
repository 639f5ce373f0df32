// The item-info and image-list services over the served scene.
#include "host/services/scene_services.h"

#include <cstdint>

#include "host/services/service_registry.h"

namespace {

// Lets modules walk the items and images of a scene that is borrowed, not copied. The handles
// given out are small numbers cast to pointers, not addresses, so they must never be dereferenced.
// Null ends a walk and also answers a handle that no longer matches.
const Scene *served = nullptr;

int idOf(void *item) { return (int)(intptr_t)item; }
void *handleOf(int id) { return (void *)(intptr_t)id; }

// The first item of `kind` at or after position `from` in creation order.
void *itemFrom(size_t from, int kind) {
    if (!served) return nullptr;
    for (size_t i = from; i < served->items.size(); ++i)
        if (served->items[i].kind == kind) return handleOf(served->items[i].id);
    return nullptr;
}

// Position of the item in creation order, or -1.
long positionOf(int id) {
    // Refusing 0 makes a null handle match nothing, since null converts to id 0.
    if (!served || id <= 0) return -1;
    for (size_t i = 0; i < served->items.size(); ++i)
        if (served->items[i].id == id) return (long)i;
    return -1;
}

void *QV_CALL firstItem(int32_t kind, void *) { return itemFrom(0, kind); }

void *QV_CALL nextItem(void *item) {
    long at = positionOf(idOf(item));
    // The walk keeps to the kind of the given item: with kinds 1, 2, 1 the item at position 0 is
    // followed by the one at position 2.
    return at < 0 ? nullptr : itemFrom((size_t)at + 1, served->items[(size_t)at].kind);
}

const char *QV_CALL itemName(void *item) {
    long at = positionOf(idOf(item));
    return at < 0 ? nullptr : served->items[(size_t)at].name.c_str();
}

// Gives 0 without a scene, so the range tests below also keep a null `served` from being read.
size_t imageCount() { return served ? served->images.size() : 0; }

void *QV_CALL firstImage() { return imageCount() ? handleOf(1) : nullptr; }

void *QV_CALL nextImage(void *image) {
    int n = idOf(image);
    // With 3 images, handle 2 leads to 3 and handle 3 ends the walk.
    return n >= 1 && (size_t)n < imageCount() ? handleOf(n + 1) : nullptr;
}

const char *QV_CALL imageName(void *image) {
    int n = idOf(image);
    // Handles count from 1 and the vector from 0. The text belongs to the scene, so the pointer is
    // good only while that name stays unchanged.
    return n >= 1 && (size_t)n <= imageCount() ? served->images[(size_t)n - 1].name.c_str() : nullptr;
}

ItemInfoFuncs itemInfo = {firstItem, nextItem, {}, itemName};
ImageListFuncs imageList = {firstImage, nextImage, nullptr, imageName};

QV_HOST_SERVICE(QV_SERVICE_ITEM_INFO, &itemInfo);
QV_HOST_SERVICE(QV_SERVICE_IMAGE_LIST, &imageList);

}  // namespace

void scene_services_serve(const Scene *scene) { served = scene; }

ItemInfoFuncs *item_info_service() { return &itemInfo; }
ImageListFuncs *image_list_service() { return &imageList; }
