/*
 * Maps a host command's name to its fixed position and back: the table gives the name at an index,
 * and the lookup searches that same table for the index.
 */
#include "cmdscript/language/script_commands.h"

#include <string.h>

// An entry's position is its index, so inserting or moving a name renumbers those after it. A name
// missing here without lowering SCRIPT_COMMAND_COUNT would leave a null last entry, which strcmp
// must not be given.
const char *const kScriptCommandNames[SCRIPT_COMMAND_COUNT] = {
    // scenes and objects
    "NewScene", "LoadScene", "SaveScene", "SaveSceneAs", "LoadObject", "SaveObject",
    // items
    "AddNull", "AddLight", "AddCamera", "SelectItem", "SelectNext", "SelectPrevious", "SelectParent",
    "SelectChild", "ClearSelection", "RenameItem", "DeleteItem", "CloneItem", "ParentItem", "UnparentItem",
    "HideItem", "ShowItem",
    // placing items
    "MoveTo", "MoveBy", "RotateTo", "RotateBy", "ScaleTo", "ScaleBy", "PivotTo",
    // frames and keys
    "GoToFrame", "NextFrame", "PreviousFrame", "FirstFrame", "LastFrame", "SetFrameRange", "SetFrameRate",
    "CreateKey", "DeleteKey", "CopyKey", "LinearKeys", "SmoothKeys",
    // images
    "LoadImage", "ReplaceImage", "ClearImage", "SetBackgroundImage", "SetForegroundImage",
    // image filters
    "AddImageFilter", "RemoveImageFilter", "ClearImageFilters", "SetFilterOption", "FilterOptions",
    // rendering
    "RenderFrame", "RenderRange", "SetResolution", "SetOutputPath", "SetOutputFormat", "SetAntialiasing",
    "SetMotionBlur",
    // lights, camera, backdrop
    "SetLightColour", "SetLightIntensity", "SetCameraZoom", "SetAmbientLight", "SetBackgroundColour"};

// Compares whole names, case included, from the start: "NewScene" gives 0, "MoveTo" 22, "moveto"
// -1. `name` must not be null.
int scriptCommandIndex(const char *name) {
    for (int i = 0; i < SCRIPT_COMMAND_COUNT; i++)
        if (strcmp(kScriptCommandNames[i], name) == 0) return i;
    return -1;
}
