#include "ui/KeyStrip.h"

namespace pelto::ui
{
KeyStrip::KeyStrip (ProcessorBase& owner) : processor (owner) {}

KeyStrip::~KeyStrip() = default;

void KeyStrip::refresh (bool) {}
} // namespace pelto::ui
