// Writing whole lines straight to standard output, one write each, with no buffer between.
#pragma once

#include <string_view>

// Writes `line` to file descriptor 1, completing short writes and retrying interrupted ones. On any
// other error it reports "arbolade: write error: ..." on standard error and exits with status 1; a
// reader that has gone still ends the process through SIGPIPE.
void writeLine(std::string_view line);
