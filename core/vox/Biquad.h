#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class Biquad
{
};
} // namespace pelto::vox
