// A whole arbolade run, producer and main task, on up to seven values against a brute-force
// reference: every arrangement in the order of Heap's algorithm, a plain max-heap test, the first
// of each list text kept, and the tree text, list text and count line formatted here. The lines
// must match exactly.
//
// The input holds argument texts separated by NUL or line feed, each read with readInteger, as
// the command line would be; or, when its first byte is 01, one value per later byte from a
// handful of values, so that equal values are common.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arbolade/base/integer_list.h"
#include "arbolade/integer_argument.h"
#include "arbolade/main_task.h"
#include "fuzz/property.h"

namespace {

using Values = std::vector<std::int64_t>;

constexpr std::size_t kMostValues = 7;
constexpr char kCompactMode = '\x01';

// A byte below 80 stands for one of the eight values -4 to 3; a byte from 80 up for one of the
// four values at either end of the 64-bit range, so that comparisons there are tried too.
std::int64_t compactValue(char byte) {
  const auto bits = static_cast<unsigned char>(byte);
  if (bits < 0x80) return static_cast<std::int64_t>(bits % 8) - 4;
  const auto offset = static_cast<std::int64_t>(bits % 4);
  if ((bits & 0x40) != 0) return std::numeric_limits<std::int64_t>::max() - offset;
  return std::numeric_limits<std::int64_t>::min() + offset;
}

Values valuesFrom(std::string_view input) {
  Values values;
  if (!input.empty() && input.front() == kCompactMode) {
    input.remove_prefix(1);
    for (const char byte : input.substr(0, kMostValues)) values.push_back(compactValue(byte));
    return values;
  }
  while (values.size() < kMostValues) {
    const std::size_t end = input.find_first_of(std::string_view("\0\n", 2));
    if (const auto value = readInteger(input.substr(0, end))) values.push_back(*value);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return values;
}

// Heap's algorithm, recursive: exchanges are never undone, and each arrangement is a copy of the
// whole list.
void heapOrder(Values& a, std::size_t k, std::vector<Values>& arrangements) {
  if (k == 1) {
    arrangements.push_back(a);
    return;
  }
  heapOrder(a, k - 1, arrangements);
  for (std::size_t i = 0; i + 1 < k; ++i) {
    std::swap(a[k % 2 == 0 ? i : 0], a[k - 1]);
    heapOrder(a, k - 1, arrangements);
  }
}

bool isMaxHeap(const Values& list) {
  for (std::size_t j = 1; j < list.size(); ++j) {
    if (list[j] > list[(j - 1) / 2]) return false;
  }
  return true;
}

std::string nodeText(const Values& list, std::size_t i) {
  std::string text = std::to_string(list[i]);
  for (const std::size_t child : {2 * i + 1, 2 * i + 2}) {
    if (child < list.size()) text += " (" + nodeText(list, child) + ")";
  }
  return text;
}

std::string listText(const Values& list) {
  std::string text = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) text += ' ';
    text += std::to_string(list[i]);
  }
  return text + "]";
}

std::vector<std::string> referenceLines(Values values) {
  std::vector<Values> arrangements;
  if (!values.empty()) heapOrder(values, values.size(), arrangements);
  std::vector<std::string> lines;
  std::set<std::string> seen;
  for (const Values& arrangement : arrangements) {
    if (!isMaxHeap(arrangement)) continue;
    const std::string list = listText(arrangement);
    if (!seen.insert(list).second) continue;
    lines.push_back("(" + nodeText(arrangement, 0) + ")\t" + list + "\n");
  }
  lines.push_back(std::to_string(lines.size()) + " heaps possible\n");
  return lines;
}

// The LineWriter is a plain function pointer, so a run's lines go to a buffer at file scope.
std::vector<std::string> capturedLines;

int captureLine(std::string_view line) {
  capturedLines.emplace_back(line);
  return 0;
}

std::string lineText(const std::vector<std::string>& lines, std::size_t i) {
  return i < lines.size() ? fuzz::bytesText(lines[i]) : "no line";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Values values = valuesFrom(fuzz::asText(data, size));
  const std::vector<std::string> expected = referenceLines(values);

  capturedLines.clear();
  const RunResult run = enumerateHeaps(IntegerList(values.begin(), values.end()), {captureLine});

  const std::string input = listText(values);
  for (std::size_t i = 0; i < expected.size() || i < capturedLines.size(); ++i) {
    if (i >= expected.size() || i >= capturedLines.size() || capturedLines[i] != expected[i]) {
      fuzz::propertyFailed("line " + std::to_string(i + 1) + " matches the reference", input,
                           lineText(expected, i), lineText(capturedLines, i));
    }
  }
  if (std::cmp_not_equal(run.count, expected.size() - 1) || run.writeError != 0) {
    fuzz::propertyFailed("enumerateHeaps returns the number of heap lines and no error", input,
                         std::to_string(expected.size() - 1) + ", error 0",
                         std::to_string(run.count) + ", error " + std::to_string(run.writeError));
  }
  return 0;
}
