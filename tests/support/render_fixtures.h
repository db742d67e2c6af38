#pragma once
// Shared scenes for render and UI tests and the render benchmark: a headless app on the virtual clock,
// Painter-made art, and helpers to build canvases and UI elements.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class ScrollRect;
}

namespace testing_support {

// A headless app (offscreen video, software renderer) on the virtual clock.
std::unique_ptr<engine::App> MakeHeadlessApp(int width = 720, int height = 1280);

// A camera showing orthographicSize * 2 world units vertically, tagged as the main camera.
engine::Camera* MakeCamera(float orthographicSize, engine::Color background);

// A rounded plank with a vertical gradient, a darker outline and a soft highlight, widthPx x heightPx.
engine::SpritePtr MakePlankSprite(int widthPx, int heightPx, engine::Color color, float pixelsPerUnit = 100);
// A plain square of one colour.
engine::SpritePtr MakeSquareSprite(int sizePx, engine::Color color, float pixelsPerUnit = 100);
// A rounded button face with borders for 9-slicing.
engine::SpritePtr MakeButtonSprite(engine::Color color);

// A root canvas with the given reference resolution.
engine::Canvas* MakeCanvas(const std::string& name, engine::Vec2 reference = {1080, 1920}, float match = 0);
// A UI object with a RectTransform placed by anchor point, size and offset.
engine::GameObject* MakeUiObject(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                 engine::Vec2 size, engine::Vec2 position = {});

// A clipped scroll view at the canvas's bottom-left with a content of contentHeight anchored at its top.
engine::ScrollRect* MakeScrollView(engine::GameObject* parent, engine::Vec2 viewSize, float contentHeight);

// Where tests write their pictures: next to the test binary in the build tree.
std::string OutputPath(const std::string& fileName);

}  // namespace testing_support
