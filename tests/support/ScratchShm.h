#pragma once

#include <cstddef>
#include <string>

namespace testing_support
{
/** A shared-memory object under a name no other test uses, removed when the
    object goes. It can be created by hand, as a foreign process would leave
    it, and mapped raw to look at its bytes. */
class ScratchShm
{
public:
    ScratchShm();
    /** A view of an object made elsewhere (the process's own link bus, say),
        left in place when this goes. */
    explicit ScratchShm (std::string existingObject);
    ~ScratchShm();

    ScratchShm (const ScratchShm&) = delete;
    ScratchShm& operator= (const ScratchShm&) = delete;

    const std::string& name() const { return objectName; }

    /** Creates the object with exactly this mode (umask aside) and size. */
    bool create (unsigned mode, size_t size);

    /** Maps the existing object read-write, or null. */
    unsigned char* map();

    /** Mode bits, size and owner of the existing object; false when missing. */
    bool describe (unsigned& mode, size_t& size, unsigned& uid) const;

    /** Changes the owner of the existing object; false when not allowed. */
    bool chown (unsigned uid);

private:
    std::string objectName;
    bool removes = true;
    unsigned char* mapping = nullptr;
    size_t mappedSize = 0;
};
} // namespace testing_support
