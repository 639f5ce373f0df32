/*
 * Looks up a control class by name in a fixed table and copies out a descriptor from which a test
 * can make such a control. Some words hold addresses, of the line and item lists or of the service
 * lookup; these have static lifetime, so a descriptor stays usable after the call.
 */
#include "tests/panels/class_descs.h"

#include <cstring>

#include "host/services/scene_services.h"

namespace ptest {

namespace {

const char *textLines[] = {"One line", "Another", nullptr};
const char *choiceItems[] = {"Box", "Ball", "Cone", nullptr};

// Answers for two services by name and gives null for any other; the number passed with the name
// is ignored.
void *QV_CALL sceneLookup(const char *name, int32_t) {
    if (std::strcmp(name, QV_SERVICE_ITEM_INFO) == 0) return item_info_service();
    if (std::strcmp(name, QV_SERVICE_IMAGE_LIST) == 0) return image_list_service();
    return nullptr;
}

}  // namespace

bool classDesc(const char *cls, ControlDesc *d) {
    // The kinds need not be the class table's defaults: a check box gets VAL_FLAG here, where the
    // table has VAL_INT. Words left out of a row are 0.
    const struct {
        const char *cls;
        int32_t kind;
        intptr_t words[4];
    } descs[] = {
        {QV_BUTTON_CONTROL, VAL_INT, {}},
        {QV_BOOL_CONTROL, VAL_FLAG, {}},
        {QV_NUM_CONTROL, VAL_INT, {}},
        {QV_EDIT_CONTROL, VAL_TEXT, {12}},
        {QV_TEXT_CONTROL, VAL_INT, {(intptr_t)textLines}},
        {QV_FLOAT_CONTROL, VAL_PERCENT, {}},
        {QV_VEC_CONTROL, VAL_INT3, {}},
        {QV_FVEC_CONTROL, VAL_LENGTH3, {}},
        {QV_CHOICE_CONTROL, VAL_CHOICE, {(intptr_t)choiceItems, 0}},
        {QV_POPUP_CONTROL, VAL_CHOICE, {(intptr_t)choiceItems}},
        {QV_SLIDER_CONTROL, VAL_INT, {100, 0, 50}},
        {QV_AREA_CONTROL, VAL_INT, {40, 20}},
        {QV_OPENGL_CONTROL, VAL_INT, {40, 20}},
        {QV_INFO_CONTROL, VAL_TEXT, {8}},
        {QV_NUM_INFO_CONTROL, VAL_INT, {}},
        {QV_FLOAT_INFO_CONTROL, VAL_REAL, {}},
        {QV_VEC_INFO_CONTROL, VAL_INT3, {}},
        {QV_FVEC_INFO_CONTROL, VAL_REAL3, {}},
        {QV_RGB_CONTROL, VAL_INT3, {}},
        {QV_MINI_SLIDER_CONTROL, VAL_INT, {0, -10, 10}},
        {QV_LIST_CONTROL, VAL_INT, {(intptr_t)sceneLookup, 5}},
        {QV_BOOL_BUTTON_CONTROL, VAL_FLAG, {}},
        {QV_FILE_CONTROL, VAL_TEXT, {20}},
        {QV_FILE_BUTTON_CONTROL, VAL_TEXT, {}},
        {QV_MINI_RGB_CONTROL, VAL_INT3, {}},
        {QV_RGB_VEC_CONTROL, VAL_INT3, {}},
        {QV_MINI_HSV_CONTROL, VAL_INT3, {}},
        {QV_PALETTE_CONTROL, VAL_INT, {64, 32}},
    };
    for (const auto &e : descs) {
        // A null name matches no row, so the result is false and d stays untouched.
        if (!cls || std::strcmp(e.cls, cls) != 0) continue;
        *d = ControlDesc{};
        d->kind = e.kind;
        for (int i = 0; i < 4; ++i)
            d->words[i] = e.words[i];
        return true;
    }
    return false;
}

}  // namespace ptest
