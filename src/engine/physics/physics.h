// The physics layer over Bullet: include this one header.
//
//   engine::PhysicsWorld world;                       // y up, metres, kg, s
//   engine::RigidBodyDef def;
//   def.BodyShape = engine::Shape::Sphere(0.108f);
//   def.Mass = 6.8f;
//   engine::RigidBody ball(world, std::move(def));
//   ball.OnContactBegin = [](const engine::ContactEvent& e) { ... };
//   world.Step(1.0f / 120.0f);                        // events arrive inside Step, after it
#pragma once
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape.h"
