#pragma once
// A one-line text field: a tap focuses it, typed text and the erase key edit its value while it has
// the focus (one field at a time). The value is shown as plain text, never as markup, and only
// printable characters up to the character limit are taken, so whatever is typed stays inert data.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Text;

class InputField : public Component, public IPointerClickHandler {
 public:
  Event<const std::string&> onValueChanged;

  // The label that shows the value and the one shown while it is empty.
  void SetTextComponent(Text* text);
  void SetPlaceholder(Text* placeholder);
  void SetCharacterLimit(int limit) { characterLimit_ = limit > 0 ? limit : 1; }
  int CharacterLimit() const { return characterLimit_; }

  const std::string& Value() const { return value_; }
  // Sets the value as if typed: control characters dropped, cut at the limit.
  void SetValue(const std::string& value);
  bool IsFocused() const;
  void Focus();
  void Unfocus();
  // The field that has the focus, or null.
  static InputField* Focused();

  // Printable code points of utf8 appended to base, up to limit code points in all.
  static std::string Clean(const std::string& base, const std::string& utf8, int limit);
  static int CodePoints(const std::string& utf8);

  void OnPointerClick(const PointerEventData& data) override;
  void Update() override;
  void OnDisable() override;

 private:
  void Redraw();
  std::string value_;
  Text* text_ = nullptr;
  Text* placeholder_ = nullptr;
  int characterLimit_ = 64;
};

}  // namespace engine
