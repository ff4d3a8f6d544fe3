#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class MultiBand
{
};
} // namespace pelto::vox
