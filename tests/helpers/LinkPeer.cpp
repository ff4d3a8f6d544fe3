// A second process on the link bus, started by the link tests: it finds a
// slot by name in the object named on its command line and prints what it reads.
//   brimlet_link_peer <object name> <slot name> <position>...

#include "core/LinkBus.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;

    pelto::link::Bus bus (argv[1]);
    if (! bus.isMapped())
    {
        std::printf ("unmapped\n");
        return 1;
    }

    const int slot = bus.findByName (juce::String::fromUTF8 (argv[2]), -1);
    std::printf ("slot %d\n", slot);
    std::printf ("name %s\n", bus.nameOf (slot).toRawUTF8());
    for (int i = 3; i < argc; ++i)
        std::printf ("at %s %.6f\n", argv[i], (double) bus.read (slot, std::atoll (argv[i]), 0));
    return 0;
}
