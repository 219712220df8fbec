// Writing a whole byte text to a file descriptor.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd` with write(2): one call when the system takes everything at
// once, more to complete a short write, to retry after EINTR, or after waiting with poll(2) until
// a non-blocking descriptor takes more. Returns 0 on success, otherwise the errno of the failed
// write; a write that takes nothing counts as ENOSPC.
[[nodiscard]] int writeAll(int fd, std::string_view bytes);
