// Plain value types shared by the physics layer: materials, contact, trigger and ray-hit records.
// Units everywhere: metres, kilograms, seconds, radians; y up.
#pragma once
#include "engine/math.h"

namespace engine {

class RigidBody;
class Shape;

// How two touching shapes' material values (friction, restitution) are combined into the one
// coefficient the contact uses. When the two shapes ask for different modes, the mode that comes
// later in this list wins (Maximum beats Multiply beats Minimum beats Average), so one side can
// impose its rule on every pair it takes part in.
//   Example: a floor has friction 1.0 with Multiply; a body's friction mu on it then is the
//   body-floor coefficient itself (mu x 1.0), whatever mode the body has.
enum class CombineMode { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Combines two material values by the winning mode of the two (see CombineMode).
float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB);

// The material of one leaf shape. Values may be changed at any time and take effect on the
// very next step, also for contacts that already exist (cheap: a few floats).
struct PhysicsMaterial {
  float Friction = 0.5f;         // dynamic (Coulomb) friction coefficient
  float Restitution = 0.0f;      // bounciness, 0 = none, 1 = elastic
  float RollingFriction = 0.0f;  // resistance to rolling, in metres of lever arm (Bullet's sense)
  CombineMode FrictionCombine = CombineMode::Average;  // also for rolling and spinning friction
  CombineMode RestitutionCombine = CombineMode::Average;
  // Resistance to turning about the contact normal (a standing body twisted by a graze), in
  // metres of lever arm like RollingFriction.
  float SpinningFriction = 0.0f;
};

// One contact between two leaf shapes, as seen by one of the two bodies ("this" side).
// Delivered after the step that made it begin or end.
struct ContactEvent {
  RigidBody* Body = nullptr;       // the body the listener belongs to
  Shape* OwnShape = nullptr;       // its leaf shape that touches
  RigidBody* OtherBody = nullptr;  // the body touched
  Shape* OtherShape = nullptr;     // the leaf shape touched (e.g. the floor, a wall, another body)
  Vec3 Point;                      // world contact point (mean of the manifold's points)
  Vec3 Normal;                     // unit normal pointing from the other shape towards this one
  // Velocity of this body minus velocity of the other body, both at Point. For a begin event
  // it is taken with the velocities from before the step (the approach, i.e. the impact); for an
  // end event with the velocities after the step.
  Vec3 RelativeVelocity;
  float NormalImpulse = 0;  // summed normal impulse of the step (N*s), 0 on end events
};

// A body's shape entered or left a trigger body's shape. Delivered after the step to both sides.
struct TriggerEvent {
  RigidBody* Body = nullptr;  // the body the listener belongs to
  Shape* OwnShape = nullptr;
  RigidBody* OtherBody = nullptr;
  Shape* OtherShape = nullptr;
};

// One circle of a ring hull (Shape::RingHull): centred on the local y axis, level.
struct HullRing {
  float Height = 0;  // y of the circle's centre
  float Radius = 0;
};

struct RaycastHit {
  Vec3 Point;                 // world point hit
  Vec3 Normal;                // world surface normal at the hit, facing the ray's origin side
  float Distance = 0;         // metres from the origin along the (normalised) direction
  RigidBody* Body = nullptr;  // body of the shape hit (null for a shape on no body)
  Shape* HitShape = nullptr;  // leaf shape hit
};

}  // namespace engine
