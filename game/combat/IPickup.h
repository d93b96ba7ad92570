#pragma once
#include "common/Vec3.h"

namespace game::combat {

// Something a hand can hold and use.
class IPickup {
public:
    virtual ~IPickup() = default;
    // Uses the pickup toward `attackDirection`, a world position to aim at.
    virtual void Use(common::Vec3 attackDirection) = 0;
    virtual bool IsPickedUp() const = 0;
};

}  // namespace game::combat
