#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class Saturator
{
};
} // namespace pelto::vox
