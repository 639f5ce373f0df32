// "QV Item Info" and "QV Image List" over the served scene, reached through
// the registry as a module reaches them: walks per kind in creation order,
// names, images, identifiers that outlive their item, and no scene at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/scene_services.h"
#include "host/services/service_registry.h"

namespace {

// The services are given the address of the fixture's scene, so TearDown withdraws it before the
// scene is destroyed. The two objects stand between items of other kinds, so a walk that ignored
// the kind would show.
struct SceneServices : ::testing::Test {
    Scene scene;
    const ItemInfoFuncs *items = nullptr;
    const ImageListFuncs *images = nullptr;
    void SetUp() override {
        scene_add_item(scene, ITEM_LIGHT, "Sun");
        scene_add_item(scene, ITEM_OBJECT, "Ball");
        scene_add_item(scene, ITEM_OBJECT, "Box");
        scene_add_item(scene, ITEM_CAMERA, "Eye");
        scene_add_image(scene, "Sky", "sky.tga");
        scene_services_serve(&scene);
        items = (const ItemInfoFuncs *)service_registry_lookup(QV_SERVICE_ITEM_INFO, 0);
        images = (const ImageListFuncs *)service_registry_lookup(QV_SERVICE_IMAGE_LIST, 0);
    }
    void TearDown() override { scene_services_serve(nullptr); }
    // A null from first means there is nothing of that kind and leaves the list empty. The kind is
    // given to first only, so next has to keep to it from the item alone.
    std::vector<std::string> walk(int32_t kind) {
        std::vector<std::string> out;
        for (void *i = items->first(kind, nullptr); i; i = items->next(i))
            out.push_back(items->name(i));
        return out;
    }
};

TEST_F(SceneServices, ItemsAreWalkedPerKindInCreationOrder) {
    ASSERT_TRUE(items && images);
    EXPECT_EQ((std::vector<std::string>{"Ball", "Box"}), walk(ITEM_OBJECT));
    EXPECT_EQ((std::vector<std::string>{"Sun"}), walk(ITEM_LIGHT));
    EXPECT_EQ((std::vector<std::string>{"Eye"}), walk(ITEM_CAMERA));
    EXPECT_TRUE(walk(ITEM_NULL).empty());
    EXPECT_TRUE(walk(7).empty()) << "an unknown kind has no items";
    void *image = images->first();
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("Sky", images->name(image));
    EXPECT_EQ(nullptr, images->next(image));
}

// Identifiers must be looked up, not followed as addresses: one kept from before the deletion and
// the invented numbers 12345 and 2 all have to answer null.
TEST_F(SceneServices, IdentifiersOfRemovedItemsAnswerNothing) {
    void *ball = items->first(ITEM_OBJECT, nullptr);
    ASSERT_TRUE(scene_delete_item(scene, scene_find_item(scene, "Ball")->id));
    EXPECT_EQ(nullptr, items->name(ball));
    EXPECT_EQ(nullptr, items->next(ball));
    EXPECT_EQ(nullptr, items->name((void *)(intptr_t)12345));
    EXPECT_EQ(nullptr, images->name((void *)(intptr_t)2));
    EXPECT_EQ((std::vector<std::string>{"Box"}), walk(ITEM_OBJECT));
    // The function tables fetched in SetUp stay usable without a scene. TearDown then withdraws it
    // a second time, which must do no harm.
    scene_services_serve(nullptr);
    EXPECT_EQ(nullptr, items->first(ITEM_OBJECT, nullptr)) << "no scene: empty walks";
    EXPECT_EQ(nullptr, images->first());
}

}  // namespace
