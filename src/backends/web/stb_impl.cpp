// stb's implementation for the web build: the host's libstb is not built for WebAssembly.
// Only PNG is read, as the atlas pages are PNG.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
