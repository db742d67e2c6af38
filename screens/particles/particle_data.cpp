/*
 * Turns the authored JSON list into effects that can be pooled and played. Loading walks the
 * entries, reads their systems into settings and hands these to a template, which builds the game
 * objects later, when an instance is made. A path such as particles[2].systems[0] is passed down
 * with each node so that an error can name its place. Entries without a name or systems are
 * dropped, while a bad field inside a system doesn't drop the effect.
 */
#include "screens/particles/particle_data.h"

#include "engine/core/game_object.h"
#include "engine/data/data_file.h"
#include "engine/particles/particle_renderer.h"

using engine::DataFile;
using engine::ParticleSettings;
using nlohmann::json;

namespace {

// Takes one number for a fixed value or a pair for a range: 2 gives FloatRange(2), and [1, 3]
// gives FloatRange(1, 3). A missing field leaves out as it was, and so does a malformed one after
// its error.
void ReadRange(const DataFile& f, const json& node, const std::string& where, const char* field, engine::FloatRange& out) {
  auto it = node.find(field);
  if (it == node.end()) return;
  if (it->is_number()) {
    out = engine::FloatRange(it->get<float>());
  } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
    out = engine::FloatRange((*it)[0].get<float>(), (*it)[1].get<float>());
  } else {
    f.Error(where, field, "expected a number or [min, max]");
  }
}

// Names must match exactly, case included. out is set only on a match, so an unknown look leaves
// the system with the one it had.
bool ParseLook(const std::string& s, engine::ParticleLook& out) {
  static const std::pair<const char*, engine::ParticleLook> looks[] = {
      {"circle", engine::ParticleLook::Circle},     {"square", engine::ParticleLook::Square},
      {"confetti", engine::ParticleLook::Confetti}, {"star", engine::ParticleLook::Star},
      {"spark", engine::ParticleLook::Spark},       {"ring", engine::ParticleLook::Ring}};
  for (auto& [name, look] : looks)
    if (s == name) {
      out = look;
      return true;
    }
  return false;
}

ParticleSettings ReadSystem(const DataFile& f, const json& node, const std::string& where) {
  ParticleSettings s;
  f.Read(node, where, "duration", s.duration);
  f.Read(node, where, "looping", s.looping);
  f.Read(node, where, "unscaledTime", s.unscaledTime);
  f.Read(node, where, "maxParticles", s.maxParticles);
  f.Read(node, where, "rateOverTime", s.rateOverTime);
  f.Read(node, where, "radius", s.radius);
  f.Read(node, where, "coneAngle", s.coneAngle);
  f.Read(node, where, "gravity", s.gravity);
  f.Read(node, where, "drag", s.drag);
  f.Read(node, where, "sortingOrder", s.sortingOrder);
  f.Read(node, where, "additive", s.additive);
  std::string shape;
  if (f.Read(node, where, "shape", shape)) {
    if (shape == "point") s.shape = ParticleSettings::Shape::Point;
    else if (shape == "circle") s.shape = ParticleSettings::Shape::Circle;
    else if (shape == "cone") s.shape = ParticleSettings::Shape::Cone;
    else f.Error(where, "shape", "expected \"point\", \"circle\" or \"cone\"");
  }
  std::string look;
  if (f.Read(node, where, "look", look) && !ParseLook(look, s.look))
    f.Error(where, "look", "expected circle, square, confetti, star, spark or ring");
  ReadRange(f, node, where, "startLifetime", s.startLifetime);
  ReadRange(f, node, where, "startSpeed", s.startSpeed);
  ReadRange(f, node, where, "startSize", s.startSize);
  ReadRange(f, node, where, "startRotation", s.startRotation);
  ReadRange(f, node, where, "angularVelocity", s.angularVelocity);
  ReadRange(f, node, where, "flutter", s.flutter);
  if (const json* bursts = f.Array(node, where, "bursts")) {
    for (size_t i = 0; i < bursts->size(); ++i) {
      ParticleSettings::Burst b;
      std::string at = where + ".bursts[" + std::to_string(i) + "]";
      f.Read((*bursts)[i], at, "time", b.time);
      f.Read((*bursts)[i], at, "count", b.count);
      // Unlike a start colour, a burst is added whether or not its fields could be read; the
      // colour keys below work the same way.
      s.bursts.push_back(b);
    }
  }
  if (const json* colors = f.Array(node, where, "startColors")) {
    for (size_t i = 0; i < colors->size(); ++i) {
      engine::Color c;
      // Read looks a value up by field name and a colour in the list has none, so each is wrapped
      // in an object with the single field c.
      json wrap = {{"c", (*colors)[i]}};
      if (f.Read(wrap, where + ".startColors[" + std::to_string(i) + "]", "c", c)) s.startColors.push_back(c);
    }
  }
  if (const json* keys = f.Array(node, where, "colorOverLifetime")) {
    for (size_t i = 0; i < keys->size(); ++i) {
      std::string at = where + ".colorOverLifetime[" + std::to_string(i) + "]";
      engine::ColorKey k{0, engine::Color::White()};
      f.Read((*keys)[i], at, "time", k.time);
      f.Read((*keys)[i], at, "color", k.color);
      s.colorOverLifetime.push_back(k);
    }
  }
  if (const json* keys = f.Array(node, where, "sizeOverLifetime")) {
    // Pairs of the wrong form are logged and left out, and the curve is built from the others. A
    // list in the file replaces the default curve as a whole.
    std::vector<engine::AnimationCurve::Key> k;
    for (const auto& key : *keys)
      if (key.is_array() && key.size() == 2 && key[0].is_number() && key[1].is_number())
        k.push_back({key[0].get<float>(), key[1].get<float>()});
      else
        f.Error(where, "sizeOverLifetime", "expected [time, value] pairs");
    s.sizeOverLifetime = engine::AnimationCurve(std::move(k), true);
  }
  return s;
}

}  // namespace

engine::ObjectTemplateRef MakeParticleTemplate(const std::string& name, std::vector<ParticleSettings> systems) {
  // The builder owns the settings, moved into it, and can run many times, each run copying them
  // into a new set of objects. The first system must sit on the root, since PlayParticle looks for
  // it on the pooled object itself.
  return engine::MakeTemplate(name, [systems = std::move(systems)](engine::GameObject& root) {
    for (size_t i = 0; i < systems.size(); ++i) {
      engine::GameObject* host = i == 0 ? &root : engine::GameObject::Create(root.Name() + " " + std::to_string(i), &root);
      host->AddComponent<engine::ParticleSystem>()->settings = systems[i];
      host->AddComponent<engine::ParticleRenderer>();
    }
  });
}

std::vector<std::unique_ptr<Particle>> LoadParticleList(const DataFile& f) {
  std::vector<std::unique_ptr<Particle>> out;
  if (!f.Ok()) return out;
  const json* list = f.Array(f.Root(), "", "particles", true);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    std::string where = "particles[" + std::to_string(i) + "]";
    const json& e = (*list)[i];
    std::string name;
    if (!f.Read(e, where, "name", name, true)) continue;
    const json* systems = f.Array(e, where, "systems", true);
    // An empty list is refused too, as the template would have no root system to play.
    if (!systems || systems->empty()) continue;
    std::vector<ParticleSettings> settings;
    for (size_t k = 0; k < systems->size(); ++k)
      settings.push_back(ReadSystem(f, (*systems)[k], where + ".systems[" + std::to_string(k) + "]"));
    // Two entries with the same name both come out of here; registering them later refuses the
    // second.
    out.push_back(std::make_unique<Particle>(name, MakeParticleTemplate(name, std::move(settings))));
  }
  return out;
}

std::vector<std::unique_ptr<Particle>> LoadParticleListFile(const std::string& assetPath) {
  // The DataFile lives only until this call returns. The list keeps copies of its values, so
  // nothing points back into it.
  return LoadParticleList(DataFile::Load(assetPath));
}
