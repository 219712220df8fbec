// The exit statuses of arbolade, spelt as soundex spells its own. arbolade has no usage error:
// every argument is read or skipped.
#pragma once

inline constexpr int kExitSuccess = 0;
// A write to standard output failed, or memory ran out; one line on standard error says which.
inline constexpr int kExitFailure = 1;
