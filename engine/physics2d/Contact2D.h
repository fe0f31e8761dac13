#pragma once
// Contact news of 2D physics. After each physics step, for every pair of colliders that began
// to touch during it, each side's object hears OnContactBegin2D once, on every component that
// implements ContactListener2D (and the components of the side's body object, when the collider
// sits on a child of it). A pair that stays in touch is not reported again; it is reported anew
// only after it has come apart. Kinematic bodies do not touch other kinematic or static ones.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// Valid during the call only.
struct Contact2D {
    Collider2D* Collider = nullptr;       // this side's collider
    Collider2D* OtherCollider = nullptr;  // the collider it touched
    Rigidbody2D* Rigidbody = nullptr;     // this side's body (null for a static collider)
    Rigidbody2D* OtherRigidbody = nullptr;
    Vec2 Point{0, 0};             // a point of the contact, in world units
    Vec2 Normal{0, 0};            // unit, from this side towards the other
    Vec2 RelativeVelocity{0, 0};  // the other side's velocity minus this side's, at first touch
};

class ContactListener2D {
public:
    virtual void OnContactBegin2D(const Contact2D& contact) = 0;

protected:
    ~ContactListener2D() = default;
};

}  // namespace engine
