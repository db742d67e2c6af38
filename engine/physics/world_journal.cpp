/*
 * Turns a recorded body edit into the matching Box2D call. The kind decides which of v, f, g and i
 * are read; the rest are ignored.
 */
#include "engine/physics/world_journal.h"

namespace engine {

void ApplyBodyEdit(b2Body* b, const BodyEdit& e) {
  switch (e.kind) {
    case BodyEdit::Kind::Transform: b->SetTransform(e.v, e.f); break;
    case BodyEdit::Kind::Awake: b->SetAwake(e.i != 0); break;
    case BodyEdit::Kind::LinearVelocity: b->SetLinearVelocity(e.v); break;
    case BodyEdit::Kind::AngularVelocity: b->SetAngularVelocity(e.f); break;
    case BodyEdit::Kind::Force: b->ApplyForceToCenter(e.v, true); break;
    case BodyEdit::Kind::Torque: b->ApplyTorque(e.f, true); break;
    case BodyEdit::Kind::Impulse: b->ApplyLinearImpulseToCenter(e.v, true); break;
    case BodyEdit::Kind::AngularImpulse: b->ApplyAngularImpulse(e.f, true); break;
    // Box2D recomputes the mass from the fixtures when the type changes, so a mass of our own has
    // to be set after this.
    case BodyEdit::Kind::Type: b->SetType(static_cast<b2BodyType>(e.i)); break;
    case BodyEdit::Kind::Enabled: b->SetEnabled(e.i != 0); break;
    case BodyEdit::Kind::GravityScale: b->SetGravityScale(e.f); break;
    case BodyEdit::Kind::LinearDamping: b->SetLinearDamping(e.f); break;
    case BodyEdit::Kind::AngularDamping: b->SetAngularDamping(e.f); break;
    case BodyEdit::Kind::FixedRotation: b->SetFixedRotation(e.i != 0); break;
    case BodyEdit::Kind::ResetMass: b->ResetMassData(); break;
    // Box2D shifts the inertia from the origin to the centre itself: mass 2, centre (3, 0) and
    // inertia 20 leave 20 - 2 * 9 = 2.
    case BodyEdit::Kind::Mass: {
      b2MassData md;
      md.mass = e.f;
      md.I = e.g;
      md.center = e.v;
      b->SetMassData(&md);
      break;
    }
  }
}

}  // namespace engine
