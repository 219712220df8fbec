// The exit statuses of soundex, spelt as arbolade spells its own.
#pragma once

inline constexpr int kExitSuccess = 0;
// A write to standard output failed, or memory ran out; one line on standard error says which.
inline constexpr int kExitFailure = 1;
// No name was given.
inline constexpr int kExitUsage = 2;
