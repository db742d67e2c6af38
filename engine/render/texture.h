#pragma once
// A picture the renderer can draw: straight-alpha RGBA pixels kept in memory (so derived textures such
// as cut-outs can be made from it) and uploaded to the renderer on first use.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/color32.h"

namespace engine {

enum class FilterMode { Linear, Nearest };

class Texture {
 public:
  // rgba: straight (not premultiplied) alpha, 4 bytes per pixel, rows from the top.
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Null (with a log line) when the sizes do not match the buffer.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
  // From premultiplied pixels (drawing surfaces, text): converted to straight alpha, and the colour of
  // visible neighbours is bled into fully transparent pixels so that filtering never darkens edges.
  static std::shared_ptr<Texture> FromPremultiplied(int width, int height, const uint8_t* rgba, int stride);
  // A PNG (or any format SDL_image reads); null with a log line when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // A plain-colour texture.
  static std::shared_ptr<Texture> Solid(int width, int height, Color32 color);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Transparent black outside the texture.
  Color32 GetPixel(int x, int y) const;
  // Replaces the pixels (same size); the renderer picks the change up on the next draw.
  bool SetPixels(std::vector<uint8_t> rgba);
  // Replaces size and pixels with premultiplied ones, as FromPremultiplied makes them, in the storage
  // the texture already has (a label whose text changes); it grows only for a larger picture.
  void AssignPremultiplied(int width, int height, const uint8_t* rgba, int stride);
  // Unique among all textures ever made (an address may be reused by a later texture).
  uint64_t Id() const { return id_; }
  // Bumped by every pixel change.
  uint64_t Version() const { return version_; }
  // The pixels as premultiplied ARGB words, made on first use after each change (software drawing
  // filters and composes these).
  const std::vector<uint32_t>& PremultipliedArgb() const;
  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode mode) { filter_ = mode; }

  bool SavePng(const std::string& path) const;

  // Bytes held by every live texture: straight pixels, and their premultiplied copies (memory figures).
  struct Memory {
    int64_t straight = 0, premultiplied = 0;
  };
  static Memory LiveMemory();
  // Called once per drawn frame by the drawing thread: every so often the big premultiplied copies that
  // no frame has sampled for a while (a page not shown, pictures made ahead, or drawn from their kept
  // prepared forms) are let go, to be made again on their next use. Small ones stay: a particle or a
  // plank must not allocate when it shows or turns again during a move. Answers the bytes let go.
  static size_t ReleaseIdlePremultiplied();
  // Drawn frames a big premultiplied copy is kept without being sampled, and what counts as big.
  static constexpr uint64_t kPremultipliedIdleFrames = 600;
  static constexpr size_t kReleasablePremultipliedBytes = 1u << 20;

  // Straight-alpha copy of premultiplied pixels with colour bled into transparent ones (see above).
  static std::vector<uint8_t> Unpremultiply(int width, int height, const uint8_t* rgba, int stride);
  // The same into out, reusing its storage.
  static void UnpremultiplyInto(int width, int height, const uint8_t* rgba, int stride, std::vector<uint8_t>& out);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t id_;
  mutable std::vector<uint32_t> premultiplied_;
  mutable uint64_t premultipliedVersion_ = 0;
  // The drawn frame that last sampled the copy; whether the texture is in the list of copies kept.
  mutable std::atomic<uint64_t> premultipliedUse_{0};
  mutable bool premultipliedListed_ = false;
  FilterMode filter_ = FilterMode::Linear;
  // What this texture has added to LiveMemory, brought up to date after every change of storage.
  mutable Memory counted_;
  void Recount() const;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
