// The double-quoted, backslash-escaped form in which the key is printed.
#pragma once

#include <string>
#include <string_view>

// `text` between double quotes. A double quote or backslash is escaped with a backslash; a
// printable character (U+0020 and the categories L, M, N, P, S) stands as itself; \a \b \f \n
// \r \t \v stand for their controls; any other character is written as \xHH below U+0020 and
// for U+007F, as \uHHHH below U+10000, and as \UHHHHHHHH above, in lower-case hex. An
// ill-formed byte of `text` is read as U+FFFD; a key never holds one.
std::string quotedForm(std::string_view text);
