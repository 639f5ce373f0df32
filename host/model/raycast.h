// The host's built-in ray caster: one ray per pixel through the first
// camera of the scene, coloured point lights with hard shadows, and every
// buffer that filters read.  Hidden objects and lights take no part.  No Win32.
//
// Per pixel that shows an object:
//   red, green, blue  colour x min(1, ambient + light reaching the point), each
//                     channel with the lights' colours
//   alpha             255
//   special           the object's Special value
//   shading           min(1, sum of intensity x cos(angle to light)), shadows ignored
//   shadow            the share of that light that other objects block, 0 to 255
//   geometry          |cos(angle between the normal and the view ray)|
//   depth             distance from the camera along the ray
// and for the background: the scene's background colour, alpha 0, 0 in the
// byte buffers and RENDER_BACKGROUND_DEPTH.
#ifndef QV_HOST_RAYCAST_H
#define QV_HOST_RAYCAST_H

#include <functional>

#include "host/model/render_buffers.h"
#include "host/model/scene.h"

// Whether a long job should stop now; asked between rows.
using StopQuestion = std::function<bool()>;

// Renders the frame; false when `stop` said yes before the last row (the
// buffers are then incomplete).
bool raycast_frame(const Scene &scene, double frame, RenderBuffers &out, const StopQuestion &stop = {});

// A value from 0 to 1 as a byte, rounded (values outside are clamped).
uint8_t raycast_byte(double v);

#endif
