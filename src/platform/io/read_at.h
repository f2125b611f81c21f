// Reading a whole buffer from a place in a file, whatever the kernel gives at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zb::io {

// Reads exactly `size` bytes of `fd` from `offset` into `out`, going on after
// short reads and EINTR; false on an error (errno says which) or when the
// file ends first.
bool ReadAllAt(int fd, uint64_t offset, void* out, size_t size);

}  // namespace zb::io
