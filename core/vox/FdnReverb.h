#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class FdnReverb
{
};
} // namespace pelto::vox
