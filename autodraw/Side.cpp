#include "autodraw/Side.h"

namespace tarven::autodraw
{
Side::Side (BrimletProcessor& owner) : processor (owner), handle (*owner.autoRec), drawer (*owner.autoRec) {}

Side::~Side()
{
    if (detach)
        detach();
}

void Side::openEditor (int, double, double) {}
} // namespace tarven::autodraw
