/* The control-class table: name, default value and handlers of each of the
 * twenty-eight classes, in the fixed order of the table. */
#include "panels/button_controls.h"
#include "panels/choice_controls.h"
#include "panels/colour_controls.h"
#include "panels/content_controls.h"
#include "panels/control.h"
#include "panels/file_controls.h"
#include "panels/list_control.h"
#include "panels/numeric_controls.h"
#include "panels/palette_control.h"
#include "panels/slider_controls.h"

namespace {

// Ties each control class name to a default value and the handlers that create, destroy, paint,
// fetch and store it. Classes that differ only in the kind of their value share one set of
// handlers and are told apart by the default they point to. The defaults are built once by the two
// small functions below and then shared, read-only, by the rows of the table.
char defaultText[] = "new";

// The default points at the shared defaultText array and owns no text; its second integer, which
// the file controls use as a buffer length, is 0.
ControlValue textDefault() {
    ControlValue v{};
    v.kind = VAL_TEXT;
    v.a.text = defaultText;
    v.b.i.second = 0;
    return v;
}

// Sets only the kind; the rest stays as the empty initialiser leaves it, so a numeric default
// starts from zero.
ControlValue kindDefault(int32_t kind) {
    ControlValue v{};
    v.kind = kind;
    return v;
}

// These are filled by function calls at start-up, while the table holds just their addresses.
// Another source file's static initialiser should not read a default through the table, as it may
// run before the values are set.
const ControlValue textValue = textDefault();
const ControlValue intValue = kindDefault(VAL_INT);
const ControlValue realValue = kindDefault(VAL_REAL);
const ControlValue int3Value = kindDefault(VAL_INT3);
const ControlValue real3Value = kindDefault(VAL_REAL3);

// Stands for the last five columns of a row, in the order create, destroy, paint, fetch, store; a
// change to the column order has to be made here too.
#define EDIT_FAMILY editCreate, numericDestroy, editPaint, editFetch, editStore
#define INFO_FAMILY infoCreate, numericDestroy, infoPaint, infoFetch, infoStore

}  // namespace

// A row may leave its destroy handler null, as the text control does, so that pointer needs a
// check before the call. The row of nulls ends the table: a walk over it stops at the null name,
// and new classes go before it.
const ControlClass controlClasses[] = {
    {QV_BUTTON_CONTROL, &intValue, buttonCreate, buttonFamilyDestroy, buttonPaint, buttonFamilyFetch,
     buttonFamilyStore},
    {QV_BOOL_CONTROL, &intValue, boolCreate, buttonFamilyDestroy, boolPaint, buttonFamilyFetch,
     buttonFamilyStore},
    {QV_NUM_CONTROL, &intValue, EDIT_FAMILY},
    {QV_EDIT_CONTROL, &textValue, EDIT_FAMILY},
    {QV_TEXT_CONTROL, &intValue, textCreate, nullptr, textPaint, storedWordFetch, storedWordStore},
    {QV_FLOAT_CONTROL, &realValue, EDIT_FAMILY},
    {QV_VEC_CONTROL, &int3Value, EDIT_FAMILY},
    {QV_FVEC_CONTROL, &real3Value, EDIT_FAMILY},
    {QV_CHOICE_CONTROL, &intValue, choiceCreate, choiceDestroy, choicePaint, integerFetch, choiceStore},
    {QV_POPUP_CONTROL, &intValue, popupCreate, choiceDestroy, popupPaint, integerFetch, popupStore},
    {QV_SLIDER_CONTROL, &intValue, sliderCreate, sliderDestroy, sliderPaint, integerFetch, sliderStore},
    {QV_AREA_CONTROL, &intValue, areaCreate, buttonFamilyDestroy, areaPaint, buttonFamilyFetch,
     buttonFamilyStore},
    {QV_OPENGL_CONTROL, &intValue, glCreate, glDestroy, glPaint, buttonFamilyFetch, buttonFamilyStore},
    {QV_INFO_CONTROL, &textValue, INFO_FAMILY},
    {QV_NUM_INFO_CONTROL, &intValue, INFO_FAMILY},
    {QV_FLOAT_INFO_CONTROL, &realValue, INFO_FAMILY},
    {QV_VEC_INFO_CONTROL, &int3Value, INFO_FAMILY},
    {QV_FVEC_INFO_CONTROL, &real3Value, INFO_FAMILY},
    {QV_RGB_CONTROL, &int3Value, rgbCreate, colourDestroy, rgbPaint, colourFetch, rgbStore},
    {QV_MINI_SLIDER_CONTROL, &intValue, miniSliderCreate, miniSliderDestroy, miniSliderPaint, integerFetch,
     miniSliderStore},
    {QV_LIST_CONTROL, &intValue, listCreate, listDestroy, listPaint, integerFetch, listStore},
    {QV_BOOL_BUTTON_CONTROL, &intValue, boolButtonCreate, buttonFamilyDestroy, boolButtonPaint,
     buttonFamilyFetch, buttonFamilyStore},
    {QV_FILE_CONTROL, &textValue, fileCreate, fileDestroy, filePaint, fileTextFetch, fileTextStore},
    {QV_FILE_BUTTON_CONTROL, &textValue, fileButtonCreate, fileDestroy, fileButtonPaint, fileBufferFetch,
     fileBufferStore},
    {QV_MINI_RGB_CONTROL, &int3Value, miniColourCreate, colourDestroy, miniColourPaint, colourFetch,
     colourStore},
    {QV_RGB_VEC_CONTROL, &int3Value, rgbVecCreate, colourDestroy, rgbVecPaint, colourFetch, colourStore},
    {QV_MINI_HSV_CONTROL, &real3Value, miniColourCreate, colourDestroy, miniColourPaint, colourFetch,
     colourStore},
    {QV_PALETTE_CONTROL, &intValue, paletteCreate, buttonFamilyDestroy, palettePaint, integerFetch,
     paletteStore},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
