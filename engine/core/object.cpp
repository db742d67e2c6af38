/*
 * Gives each object a unique, rising id and the shared token its weak references watch.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<char>(0)) {}
Object::Object(std::string name) : Object() { name_ = std::move(name); }
Object::~Object() = default;

}  // namespace engine
