// The "ImageSaver" service: saver objects that collect an 8-bit grey image
// row by row and write it, at endImage, as a Targa file (format name
// "Targa", image kind 1).  Failures are shown through the message service.
#ifndef QV_HOST_IMAGE_SAVER_H
#define QV_HOST_IMAGE_SAVER_H

#include <string>
#include <vector>

#include "sdk/qv_host_services.h"

ImageSaverFuncs *image_saver_service();

// Relative file names are placed in this directory ("" for the working one).
void image_saver_set_directory(const std::string &dir);
// The files written since the last call, in order.
std::vector<std::string> image_saver_take_written();
// How many images failed since the last call (each one shown as an error).
int image_saver_take_failures();

#endif
