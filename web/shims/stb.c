// The image reader and PNG writer, compiled once for the browser build (Debian's desktop library
// already holds them). The page packages no pictures: the only ones it reads are the PNGs the
// game writes itself, so the other formats' decoders stay out of the download (another format
// is refused with stb's own reason, as a broken file would be).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
