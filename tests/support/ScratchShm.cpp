/*
 * Manages one named POSIX shared memory object for a test: creates it with a chosen mode and size,
 * maps it, and reads or changes its attributes. Each operation opens the object by name and closes
 * the descriptor again, so just the name and the mapping last between calls.
 */
#include "ScratchShm.h"

#include "core/LinkBus.h"

#include <atomic>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support
{
ScratchShm::ScratchShm()
{
    static std::atomic<int> counter { 0 };
    // The process ID separates concurrent test runs and the counter separates objects within one.
    // Unlinking clears a leftover from an earlier process that had the same ID.
    objectName = pelto::link::Bus::userObjectName() + "_scratch_" + std::to_string ((long) ::getpid()) + "_"
                 + std::to_string (++counter);
    ::shm_unlink (objectName.c_str());
}

// Borrows an object made elsewhere: the destructor unmaps it but leaves its name in place.
ScratchShm::ScratchShm (std::string existingObject) : objectName (std::move (existingObject)), removes (false) {}

ScratchShm::~ScratchShm()
{
    if (mapping != nullptr)
        ::munmap (mapping, mappedSize);
    if (removes)
        ::shm_unlink (objectName.c_str());
}

bool ScratchShm::create (unsigned mode, size_t size)
{
    // O_EXCL makes this fail if the name is already taken.
    const int fd = ::shm_open (objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    // The mode is set separately because the umask would strip bits from one passed to shm_open().
    const bool ok = ::fchmod (fd, (mode_t) mode) == 0 && ::ftruncate (fd, (off_t) size) == 0;
    ::close (fd);
    return ok;
}

unsigned char* ScratchShm::map()
{
    if (mapping != nullptr)
        return mapping;

    const int fd = ::shm_open (objectName.c_str(), O_RDWR, 0);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // An empty object cannot be mapped, so map() returns null for it.
    if (::fstat (fd, &st) == 0 && st.st_size > 0)
    {
        void* p = ::mmap (nullptr, (size_t) st.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED)
        {
            mapping = static_cast<unsigned char*> (p);
            mappedSize = (size_t) st.st_size;
        }
    }
    ::close (fd);
    // The mapping stays valid after its descriptor is closed.
    return mapping;
}

bool ScratchShm::describe (unsigned& mode, size_t& size, unsigned& uid) const
{
    const int fd = ::shm_open (objectName.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat (fd, &st) == 0;
    ::close (fd);
    // Keeps the permission bits and drops the file type: 0100600 becomes 0600.
    mode = (unsigned) (st.st_mode & 07777);
    size = (size_t) st.st_size;
    uid = (unsigned) st.st_uid;
    return ok;
}

bool ScratchShm::chown (unsigned uid)
{
    const int fd = ::shm_open (objectName.c_str(), O_RDWR, 0);
    if (fd < 0)
        return false;
    // A group of -1 leaves the group unchanged.
    const bool ok = ::fchown (fd, (uid_t) uid, (gid_t) -1) == 0;
    ::close (fd);
    return ok;
}
} // namespace testing_support
