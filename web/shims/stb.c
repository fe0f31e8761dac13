// The image reader and PNG writer, compiled once for the browser build (Debian's desktop library
// already holds them).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
