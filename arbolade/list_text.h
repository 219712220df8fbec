// The list text of an integer list: "[3 1 2]", values in signed decimal, one space between.
#pragma once

#include <cstdint>
#include <span>
#include <string>

std::string listText(std::span<const std::int64_t> list);
