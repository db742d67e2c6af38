/*
 * Turns link and image markup into a coloured label with clickable boxes and child images. Parse
 * builds two strings: withTags, which the label draws, and shown, which serves for measuring and
 * whose byte offsets locate links and images. SetLinkText parses at once but leaves the layout to
 * Place, run from LateUpdate or from a click that comes earlier. Until then LinkBoxes still holds
 * the previous boxes.
 */
#include "framework/widgets/ui_link_image_text.h"


#include <cctype>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

std::function<engine::SpritePtr(const std::string&)> UILinkImageText::funLoadSprite;

namespace {

// The markup is matched by hand (std::regex is slow and trips GCC's warnings); the two forms are
//   <quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />
//   <a href=([^>\n\s]+)>(.*?)(</a>)
bool StartsWith(const std::string& s, size_t at, std::string_view what) { return s.compare(at, what.size(), what) == 0; }

// End of a number \d*\.?\d+%? starting at i, or npos.
size_t NumberEnd(const std::string& s, size_t i) {
  // Accepts "20", ".5" and "12.5%". A dot counts only with a digit after it, so for "12." the end
  // is at the dot and the caller's next match fails there.
  auto digit = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  size_t j = i;
  while (digit(j)) ++j;
  if (j < s.size() && s[j] == '.' && digit(j + 1)) {
    j += 1;
    while (digit(j)) ++j;
  } else if (j == i) {
    return std::string::npos;
  }
  if (j < s.size() && s[j] == '%') ++j;
  return j;
}

float Number(const std::string& s) {
  // stof stops at a percent sign, so "50%" gives 50; a number out of float range throws and
  // becomes 0.
  try {
    return std::stof(s);
  } catch (...) {
    return 0;
  }
}

struct Match {
  size_t begin = std::string::npos, end = 0;
  std::string a, b, c;  // name, size, width / href, text
};

bool MatchQuadAt(const std::string& s, size_t at, Match& m) {
  static constexpr std::string_view kHead = "<quad name=", kSize = " size=", kWidth = " width=", kTail = " />";
  if (!StartsWith(s, at, kHead)) return false;
  // A failed candidate moves on to the next " size=". In "<quad name=a size=b size=20 width=1 />"
  // the first one is followed by no number, so the name becomes "a size=b".
  size_t nameBegin = at + kHead.size();
  // The shortest name (one character at least) after which the rest matches.
  for (size_t sz = s.find(kSize, nameBegin + 1); sz != std::string::npos; sz = s.find(kSize, sz + 1)) {
    if (s.find('\n', nameBegin) < sz) return false;  // '.' stops at line ends
    size_t sizeEnd = NumberEnd(s, sz + kSize.size());
    if (sizeEnd == std::string::npos || !StartsWith(s, sizeEnd, kWidth)) continue;
    size_t widthEnd = NumberEnd(s, sizeEnd + kWidth.size());
    if (widthEnd == std::string::npos || !StartsWith(s, widthEnd, kTail)) continue;
    m = {at, widthEnd + kTail.size(), s.substr(nameBegin, sz - nameBegin),
         s.substr(sz + kSize.size(), sizeEnd - sz - kSize.size()),
         s.substr(sizeEnd + kWidth.size(), widthEnd - sizeEnd - kWidth.size())};
    return true;
  }
  return false;
}

bool MatchLinkAt(const std::string& s, size_t at, Match& m) {
  static constexpr std::string_view kHead = "<a href=", kTail = "</a>";
  if (!StartsWith(s, at, kHead)) return false;
  size_t hrefBegin = at + kHead.size(), i = hrefBegin;
  while (i < s.size() && s[i] != '>' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  // The href needs at least one character and must end at '>'; whitespace or the end of the string
  // rejects the tag.
  if (i == hrefBegin || i >= s.size() || s[i] != '>') return false;
  size_t textBegin = i + 1;
  size_t close = s.find(kTail, textBegin);
  // The text runs to the nearest closing tag and may be empty. It can't span lines, which lets
  // Place use one box per link.
  if (close == std::string::npos || s.find('\n', textBegin) < close) return false;
  m = {at, close + kTail.size(), s.substr(hrefBegin, i - hrefBegin), s.substr(textBegin, close - textBegin), {}};
  return true;
}

}  // namespace

// For "Go <a href=u>here</a>!" shown is "Go here!", the link covers bytes 3 to 7, and withTags has
// the colour tag around "here".
UILinkImageText::Parsed UILinkImageText::Parse(const std::string& markup, const std::string& linkColor) {
  Parsed p;
  size_t done = 0;
  for (size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at + 1)) {
    Match m;
    bool quad = MatchQuadAt(markup, at, m);
    // A '<' that starts neither form stays as plain text, copied with the next stretch because
    // done has not moved.
    if (!quad && !MatchLinkAt(markup, at, m)) continue;
    std::string before = markup.substr(done, at - done);
    p.shown += before;
    p.withTags += before;
    if (quad) {
      // The position is taken before the space is added, so it marks the picture's left edge.
      p.quads.push_back({m.a, Number(m.b), Number(m.c), p.shown.size()});
      // A full-width space keeps room for the picture in the line.
      p.shown += "\xE3\x80\x80";
      p.withTags += "\xE3\x80\x80";
    } else {
      Link link{m.a, p.shown.size(), 0};
      p.shown += m.b;
      link.end = p.shown.size();
      p.links.push_back(link);
      p.withTags += "<color=" + linkColor + ">" + m.b + "</color>";
    }
    done = m.end;
    // The loop searches from at + 1, so this resumes exactly at the end of the match.
    at = m.end - 1;
  }
  p.shown += markup.substr(done);
  p.withTags += markup.substr(done);
  return p;
}

void UILinkImageText::SetLinkText(const std::string& markup) {
  parsed_ = Parse(markup);
  SetText(parsed_.withTags);
  dirty_ = true;
}

void UILinkImageText::LateUpdate() {
  if (dirty_) Place();
}

void UILinkImageText::Place() {
  // Cleared up front, so a label without a RectTransform ends with no boxes and is not tried again
  // until the text is set anew.
  dirty_ = false;
  boxes_.clear();
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  engine::Rect local = rt->LocalRect();
  engine::TextStyle style;
  style.font = font();
  style.pixelSize = std::max(1, static_cast<int>(FontSize()));
  style.wrap = false;
  // The measured text is parsed_.shown, which lacks the added colour tags, so their characters
  // take no width.
  style.richText = false;
  style.lineSpacing = LineSpacing();
  // Canvas units at one pixel per unit: the label is measured at its font size.
  auto widthOf = [&](const std::string& s) {
    float w = 0, h = 0;
    int lines = 0;
    if (s.empty() || !engine::TextLayout::Measure(s, style, w, h, lines)) return 0.0f;
    return w;
  };
  float lineHeight = 0;
  {
    float w = 0;
    int lines = 0;
    engine::TextLayout::Measure("Ag", style, w, lineHeight, lines);
  }
  // The spot of a byte offset: x from the start of its line, y of the line's top (y up).
  auto spot = [&](size_t offset) {
    // Searches from offset - 1 so a line break at the offset itself isn't taken as the line's
    // start. In "ab\ncd" offset 4 finds the break at 2, so the line starts at 3, line is 1 and x
    // is the width of "c".
    size_t lineStart = parsed_.shown.rfind('\n', offset == 0 ? 0 : offset - 1);
    lineStart = lineStart == std::string::npos || offset == 0 ? 0 : lineStart + 1;
    int line = 0;
    for (size_t i = 0; i < lineStart; ++i) line += parsed_.shown[i] == '\n';
    float x = local.x + widthOf(parsed_.shown.substr(lineStart, offset - lineStart));
    float top = local.y + local.height - line * lineHeight;
    return engine::Vec2{x, top};
  };
  for (const Link& link : parsed_.links) {
    engine::Vec2 a = spot(link.begin);
    float w = widthOf(parsed_.shown.substr(link.begin, link.end - link.begin));
    // The spot is the line's top, and y grows upward, so the box starts one line height below it.
    boxes_.push_back({a.x, a.y - lineHeight, w, lineHeight});
  }
  for (size_t i = 0; i < parsed_.quads.size(); ++i) {
    // Child images are reused by index; one is created when the pool is too short or the pooled
    // object is gone.
    if (i >= imagePool_.size() || !imagePool_[i].get()) {
      engine::GameObject* g = engine::GameObject::Create("LinkImage", gameObject());
      g->AddComponent<engine::RectTransform>();
      g->AddComponent<engine::Image>()->SetRaycastTarget(false);
      if (i >= imagePool_.size()) imagePool_.emplace_back(g);
      else imagePool_[i] = engine::Ref<engine::GameObject>(g);
    }
    engine::GameObject* g = imagePool_[i].get();
    const Quad& q = parsed_.quads[i];
    g->SetActive(true);
    auto* irt = g->GetComponent<engine::RectTransform>();
    engine::Vec2 s = spot(q.position);
    irt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The top-left pivot makes the picture hang down and to the right from its spot.
    irt->SetPivot({0, 1});
    // The width is a factor of the size: size 20 with width 1.5 gives 30 by 20.
    irt->SetSizeDelta({q.size * q.width, q.size});
    irt->SetAnchoredPosition(s);
    if (funLoadSprite) g->GetComponent<engine::Image>()->SetSprite(funLoadSprite(q.name));
  }
  // Surplus images are hidden, not destroyed, so a later text with more pictures can use them
  // again.
  for (size_t i = parsed_.quads.size(); i < imagePool_.size(); ++i)
    if (engine::GameObject* g = imagePool_[i].get()) g->SetActive(false);
}

void UILinkImageText::OnPointerClick(const engine::PointerEventData& data) {
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  // A click can arrive after SetLinkText but before LateUpdate; placing now keeps boxes_ and
  // parsed_.links matched index by index.
  if (dirty_) Place();
  engine::Vec2 p = rt->ScreenToLocalPoint(data.position);
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i].Contains(p)) {
      onHrefClick.Invoke(parsed_.links[i].href);
      return;
    }
}
