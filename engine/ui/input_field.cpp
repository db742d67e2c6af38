/*
 * Edits a single line of UTF-8 text and shows it through a label and a placeholder. SetValue and
 * Update both pass new text through Clean, store the result, call Redraw and then raise
 * onValueChanged, so listeners run when value and labels already agree. Focus lives in one slot
 * shared by the fields of the current runtime, and Update ignores input unless this field holds
 * it.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
struct FocusState {
  Ref<InputField> focused;
};
FocusState& FocusSlot() { return Runtime::Current().Static<FocusState>(); }

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
int SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong encodings, and F5 upwards would exceed U+10FFFF, so none
  // of them may lead.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}
}  // namespace

int InputField::CodePoints(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string InputField::Clean(const std::string& base, const std::string& utf8, int limit) {
  std::string out = base;
  int count = CodePoints(out);
  // The limit covers base too: a base already at the limit comes back unchanged.
  for (size_t i = 0; i < utf8.size() && count < limit;) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int len = SequenceLength(c);
    bool whole = len > 0 && i + len <= utf8.size();
    for (int k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      ++i;  // a broken sequence is dropped byte by byte
      continue;
    }
    // Control characters (line breaks, tabs, escapes) never enter a one-line field.
    bool control = len == 1 && (c < 0x20 || c == 0x7F);
    // C2 80 to C2 9F encode the control characters U+0080 to U+009F.
    if (!control && len == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) control = true;
    if (!control) {
      out.append(utf8, i, len);
      ++count;
    }
    i += len;
  }
  return out;
}

void InputField::SetTextComponent(Text* text) {
  text_ = text;
  if (text_) text_->SetRichText(false);
  Redraw();
}

void InputField::SetPlaceholder(Text* placeholder) {
  placeholder_ = placeholder;
  Redraw();
}

void InputField::SetValue(const std::string& value) {
  std::string clean = Clean("", value, characterLimit_);
  if (clean == value_) return;
  value_ = std::move(clean);
  Redraw();
  onValueChanged.Invoke(value_);
}

bool InputField::IsFocused() const { return FocusSlot().focused.get() == this; }

InputField* InputField::Focused() { return FocusSlot().focused.get(); }

void InputField::Focus() {
  InputField* previous = FocusSlot().focused.get();
  // The slot changes before either redraw, because Redraw asks IsFocused whether to show the
  // caret.
  FocusSlot().focused = Ref<InputField>(this);
  if (previous && previous != this) previous->Redraw();
  Redraw();
}

void InputField::Unfocus() {
  if (!IsFocused()) return;
  FocusSlot().focused = Ref<InputField>();
  Redraw();
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

void InputField::OnDisable() { Unfocus(); }

void InputField::Update() {
  if (!IsFocused()) return;
  InputSystem* input = InputSystem::Instance();
  if (!input) return;
  std::string next = value_;
  // Erases apply before this frame's text: "ab" with one erase and a typed "c" becomes "ac".
  for (int i = 0; i < input->ErasesThisFrame() && !next.empty(); ++i) {
    // Back to the start of the last code point.
    size_t at = next.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(next[at]) & 0xC0) == 0x80) --at;
    next.erase(at);
  }
  if (!input->TextThisFrame().empty()) next = Clean(next, input->TextThisFrame(), characterLimit_);
  if (next == value_) return;
  value_ = std::move(next);
  Redraw();
  onValueChanged.Invoke(value_);
}

void InputField::Redraw() {
  bool focused = IsFocused();
  if (text_) text_->SetText(focused ? value_ + "|" : value_);
  if (placeholder_) placeholder_->gameObject()->SetActive(value_.empty() && !focused);
}

}  // namespace engine
