// bare_window: what SDL alone holds for a window like the game's, so that
// bench/desktop_memory.sh can tell the game's own share: the same window flags, the same
// renderer (vsync, linear sampling, the 1280x720 logical size), the sound device opened as the
// game opens it (22,050 Hz, float stereo, 512-frame callbacks, playing silence), and each frame
// one blended textured quad drawn through SDL_RenderGeometry, as the game draws its pictures.
// Sampling a texture is what brings a renderer's shader compiler (llvmpipe's LLVM) into memory,
// which every sprite game pays.
//
//   bare_window [SECONDS]   (default 10; the window's close button ends it sooner)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace {

void Silence(void*, Uint8* stream, int bytes) {
  std::memset(stream, 0, static_cast<size_t>(bytes));
}

// Opened as the game opens it; a machine without a sound device plays silent, as the game does.
SDL_AudioDeviceID OpenSound() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &Silence;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device;
}

// A small picture with clear and opaque texels, blended as the game's sprites are.
SDL_Texture* MakePicture(SDL_Renderer* renderer) {
  constexpr int kSide = 64;
  std::vector<Uint32> texels(size_t{kSide} * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      texels[size_t{kSide} * static_cast<size_t>(y) + static_cast<size_t>(x)] =
          (x + y) % 16 < 8 ? 0xff3080c0u : 0x00000000u;
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, texels.data(), kSide * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_window: no display (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window =
      SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bare_window: no renderer (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(renderer, 1280, 720);
  const SDL_AudioDeviceID sound = OpenSound();
  SDL_Texture* picture = MakePicture(renderer);
  if (!picture) {
    std::fprintf(stderr, "bare_window: no texture (%s)\n", SDL_GetError());
    return 1;
  }
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex quad[4] = {{{600, 320}, white, {0, 0}},
                              {{680, 320}, white, {1, 0}},
                              {{680, 400}, white, {1, 1}},
                              {{600, 400}, white, {0, 1}}};
  const int corners[6] = {0, 1, 2, 0, 2, 3};
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  bool quit = false;
  while (!quit && SDL_GetTicks64() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, picture, quad, 4, corners, 6);
    SDL_RenderPresent(renderer);
  }
  if (sound != 0) SDL_CloseAudioDevice(sound);
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
