// bare_window: what SDL alone holds for a window like the game's: the same window flags, the
// same renderer (vsync, linear sampling, the 1280x720 logical size), cleared and shown every
// frame, and nothing else. bench/desktop_memory.sh measures the game against it.
//
//   bare_window [SECONDS]   (default 10; the window's close button ends it sooner)
#include <cstdio>
#include <cstdlib>
#define SDL_MAIN_HANDLED
#include <SDL.h>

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
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  bool quit = false;
  while (!quit && SDL_GetTicks64() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
