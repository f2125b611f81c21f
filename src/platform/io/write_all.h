// Writing a whole buffer to a descriptor, whatever the kernel takes at once.
#pragma once

#include <cstddef>
#include <string_view>

namespace zb::io {

// Writes all of `size` bytes to `fd`, going on after short writes and
// EINTR; false on an error (errno says which) or a write that takes nothing.
bool WriteAll(int fd, const void* data, size_t size);
inline bool WriteAll(int fd, std::string_view text) { return WriteAll(fd, text.data(), text.size()); }

// `text` on standard error, as far as it can be written.
void SayError(std::string_view text);

}  // namespace zb::io
