#pragma once
// The authored particle list: effects by name, each one or more particle systems.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_template.h"
#include "engine/particles/particle_system.h"
#include "screens/particles/particles_controller.h"

namespace engine {
class DataFile;
}

// A template whose root carries the first system and whose children carry the others.
engine::ObjectTemplateRef MakeParticleTemplate(const std::string& name, std::vector<engine::ParticleSettings> systems);
// Reads the list; broken entries are logged (file, field, reason) and left out.
std::vector<std::unique_ptr<Particle>> LoadParticleList(const engine::DataFile& file);
std::vector<std::unique_ptr<Particle>> LoadParticleListFile(const std::string& assetPath);
