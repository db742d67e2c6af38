#pragma once
// A text label with inline images ("<quad name=... size=... width=... />") and links
// ("<a href=...>text</a>"). Links show in the link colour and take clicks; images are placed on the
// spot of their markup from a small pool of child images. Click boxes and image spots are measured on
// the unwrapped lines of a left-aligned label.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/text.h"

class UILinkImageText : public engine::Text, public engine::IPointerClickHandler {
 public:
  struct Quad {
    std::string name;
    float size = 0;
    float width = 1;
    size_t position = 0;  // byte offset in the shown text
  };
  struct Link {
    std::string href;
    size_t begin = 0, end = 0;  // byte range of its text in the shown text
  };
  struct Parsed {
    std::string shown;      // without markup (rich colour tags kept out too)
    std::string withTags;   // what the label draws: links coloured
    std::vector<Quad> quads;
    std::vector<Link> links;
  };
  static Parsed Parse(const std::string& markup, const std::string& linkColor = "#3A7BFF");

  // Sets the markup text; the label shows it with the markup resolved.
  void SetLinkText(const std::string& markup);
  const Parsed& Content() const { return parsed_; }
  // Click boxes of the links in the label's local frame (origin at the pivot), one per link.
  const std::vector<engine::Rect>& LinkBoxes() const { return boxes_; }

  engine::Event<std::string> onHrefClick;
  // Loads an inline image's sprite by name.
  static std::function<engine::SpritePtr(const std::string&)> funLoadSprite;

  void LateUpdate() override;
  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  void Place();
  Parsed parsed_;
  std::vector<engine::Rect> boxes_;
  std::vector<engine::Ref<engine::GameObject>> imagePool_;
  bool dirty_ = false;
};
