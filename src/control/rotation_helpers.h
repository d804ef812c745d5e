// Euler angles and look rotations in the convention of the bowl controls: degrees, x pitch,
// y yaw, z roll, applied roll first, then pitch, then yaw (engine::Quat::Euler).
#pragma once
#include "engine/math.h"

// The rotation of Euler angles (x pitch, y yaw, z roll) in degrees.
engine::Quat EulerRotation(const engine::Vec3& eulerDegrees);

// The Euler angles of a rotation, each in [0, 360) degrees; EulerRotation of the result gives
// the same rotation. At a pitch of ±90 degrees the roll is folded into the yaw.
engine::Vec3 EulerAnglesOf(const engine::Quat& rotation);

// Look rotations come from the engine's maths.
using engine::LookRotation;
