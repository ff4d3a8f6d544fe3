#pragma once

namespace pelto::vox
{
// Placeholder until the module is written.
class EchoDelay
{
};
} // namespace pelto::vox
