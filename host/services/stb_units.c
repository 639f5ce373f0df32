/* The implementations of the stb image reader and writer. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>
