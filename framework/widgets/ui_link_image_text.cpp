#include "framework/widgets/ui_link_image_text.h"

#include <regex>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

std::function<engine::SpritePtr(const std::string&)> UILinkImageText::funLoadSprite;

namespace {
const std::regex kQuad(R"(<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
const std::regex kLink(R"(<a href=([^>\n\s]+)>(.*?)(</a>))");

float Number(const std::string& s) {
  try {
    return std::stof(s);
  } catch (...) {
    return 0;
  }
}
}  // namespace

UILinkImageText::Parsed UILinkImageText::Parse(const std::string& markup, const std::string& linkColor) {
  Parsed p;
  // Walk both kinds of markup in text order.
  std::string rest = markup;
  while (!rest.empty()) {
    std::smatch q, l;
    bool hasQ = std::regex_search(rest, q, kQuad);
    bool hasL = std::regex_search(rest, l, kLink);
    if (!hasQ && !hasL) {
      p.shown += rest;
      p.withTags += rest;
      break;
    }
    bool quadFirst = hasQ && (!hasL || q.position(0) < l.position(0));
    const std::smatch& m = quadFirst ? q : l;
    std::string before = rest.substr(0, static_cast<size_t>(m.position(0)));
    p.shown += before;
    p.withTags += before;
    if (quadFirst) {
      p.quads.push_back({m[1].str(), Number(m[2].str()), Number(m[3].str()), p.shown.size()});
      // A full-width space keeps room for the picture in the line.
      p.shown += "\xE3\x80\x80";
      p.withTags += "\xE3\x80\x80";
    } else {
      Link link{m[1].str(), p.shown.size(), 0};
      p.shown += m[2].str();
      link.end = p.shown.size();
      p.links.push_back(link);
      p.withTags += "<color=" + linkColor + ">" + m[2].str() + "</color>";
    }
    rest = rest.substr(static_cast<size_t>(m.position(0) + m.length(0)));
  }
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
  dirty_ = false;
  boxes_.clear();
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  engine::Rect local = rt->LocalRect();
  engine::TextStyle style;
  style.font = font();
  style.pixelSize = std::max(1, static_cast<int>(FontSize()));
  style.wrap = false;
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
    boxes_.push_back({a.x, a.y - lineHeight, w, lineHeight});
  }
  for (size_t i = 0; i < parsed_.quads.size(); ++i) {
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
    irt->SetPivot({0, 1});
    irt->SetSizeDelta({q.size * q.width, q.size});
    irt->SetAnchoredPosition(s);
    if (funLoadSprite) g->GetComponent<engine::Image>()->SetSprite(funLoadSprite(q.name));
  }
  for (size_t i = parsed_.quads.size(); i < imagePool_.size(); ++i)
    if (engine::GameObject* g = imagePool_[i].get()) g->SetActive(false);
}

void UILinkImageText::OnPointerClick(const engine::PointerEventData& data) {
  auto* rt = gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  if (dirty_) Place();
  engine::Vec2 p = rt->ScreenToLocalPoint(data.position);
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i].Contains(p)) {
      onHrefClick.Invoke(parsed_.links[i].href);
      return;
    }
}
