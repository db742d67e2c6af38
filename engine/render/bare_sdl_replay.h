#pragma once
// A frame of prepared copies replayed with nothing but SDL: its own software renderer over a surface,
// one static texture per picture and plain SDL_RenderCopy. The benchmarks hold our own drawing
// against it.

#include <memory>
#include <vector>

#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class BareSdlReplay {
 public:
  // The pictures must outlive this replay only while it is being built.
  BareSdlReplay(int width, int height, const std::vector<PreparedCopy>& copies);
  ~BareSdlReplay();
  BareSdlReplay(const BareSdlReplay&) = delete;
  BareSdlReplay& operator=(const BareSdlReplay&) = delete;

  bool Ok() const { return renderer_ != nullptr; }
  // Clears and draws every copy, then waits for SDL to finish.
  void Draw();
  // The drawn frame, RGBA rows from the top.
  bool ReadPixels(std::vector<uint8_t>& rgba);

 private:
  struct Step {
    SDL_Texture* texture = nullptr;
    PreparedCopy copy;
  };
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<Step> steps_;
};

}  // namespace engine
