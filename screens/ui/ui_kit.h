#pragma once
// Small helpers to build the game's UI in code: canvases, placed elements, images and labels in the
// game's look, and the shared UI art.

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Button;
}  // namespace engine

namespace ui {

constexpr const char* kTitleFont = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kHeavyFont = "fonts/Lato-Black.ttf";
constexpr const char* kBodyFont = "fonts/Lato-Bold.ttf";

// A root canvas at the portrait reference resolution, above the world.
engine::Canvas* MakeCanvas(const std::string& name, int sortOrder);
// An element anchored at a point of its parent with a fixed size.
engine::GameObject* Element(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                            engine::Vec2 size, engine::Vec2 position = {});
// An element whose centre sits at position from the anchor point of its parent.
engine::GameObject* Centered(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                             engine::Vec2 size, engine::Vec2 position = {});
// An element filling its parent.
engine::GameObject* Fill(engine::GameObject* parent, const std::string& name);

engine::Image* AddImage(engine::GameObject* go, engine::SpritePtr sprite, engine::Color color = engine::Color::White());
engine::Text* AddLabel(engine::GameObject* go, const std::string& text, float size, engine::Color color,
                       const char* font = kHeavyFont, engine::Text::Anchor align = engine::Text::Anchor::MiddleCenter);
engine::CanvasGroup* AddGroup(engine::GameObject* go, float alpha = 1);
// A pressable rounded button with a label.
engine::Button* AddButton(engine::GameObject* go, const std::string& label, engine::Color face, float fontSize = 56);
// The label of a button made by AddButton.
engine::Text* ButtonLabel(engine::Button* button);

// Shared art, drawn once per run.
engine::SpritePtr RoundedPanel();    // white rounded rectangle, 9-sliced, soft shadow
engine::SpritePtr ButtonFace();      // white rounded button with a darker base, 9-sliced
engine::SpritePtr Pill();            // white capsule, 9-sliced
engine::SpritePtr Dot();             // white disc
engine::SpritePtr Gradient(engine::Color top, engine::Color bottom);
engine::SpritePtr CoinIcon();        // gold coin with a rim and a shine
engine::SpritePtr HeartIcon();       // red heart with a highlight
engine::SpritePtr ReplayIcon();      // white circular arrow
engine::SpritePtr CloseIcon();       // white cross
engine::SpritePtr VideoIcon();       // white play triangle in a rounded frame
engine::SpritePtr Ribbon();          // banner ribbon for page titles, 9-sliced
engine::SpritePtr ClockIcon();       // white stopwatch
engine::SpritePtr PlanksIcon();      // three coloured planks fanned out, pinned by one screw

// The feedback every button gives: the button sound, and a light haptic pulse when it grants or
// spends something.
void ButtonFeedback(bool grantsOrSpends = false);
// An image with an icon sprite at its natural aspect inside the element.
engine::Image* AddIcon(engine::GameObject* go, engine::SpritePtr sprite, engine::Color color = engine::Color::White());

}  // namespace ui
