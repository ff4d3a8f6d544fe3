#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class CalEq
{
};
} // namespace pelto::vox
