// Feeds arbitrary text to parseInstanceList, as a live library could return it, with a minimum
// major version taken from the first byte (a signed number, so that the versions around 5 come
// up often). The ports found must each be the number of one of the text's port elements, read as
// atoi reads it but held within the int range (strtoll, which saturates, is the reference), and
// there can be no more of them than port elements.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "plugin/renderer/RendererConnection.h"

namespace {

// The number of every non-empty port element, and how many port tags the text holds.
PortSet elementNumbers(const std::string& text, size_t& tags) {
  const std::string open = "<syncora_port>", close = "</syncora_port>";
  PortSet numbers;
  std::string scratch = text;  // each element ended by a null in turn, for strtoll
  tags = 0;
  size_t end = 0;  // the next close at or after an element's start; searched forward only
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    ++tags;
    const size_t start = at + open.size();
    if (end != std::string::npos && end < start) end = text.find(close, start);
    if (end == std::string::npos || end == start) continue;
    scratch[end] = '\0';
    const long long value = std::strtoll(&scratch[start], nullptr, 10);
    scratch[end] = text[end];
    numbers.insert(static_cast<int32_t>(value < INT_MIN   ? INT_MIN
                                        : value > INT_MAX ? INT_MAX
                                                          : value));
  }
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const int minimum = static_cast<int8_t>(input.byte());
  const std::string text = input.text(input.remaining());

  const PortSet ports = parseInstanceList(text, minimum);
  check(parseInstanceList(text, minimum) == ports, "a second reading differs");
  size_t tags = 0;
  const PortSet numbers = elementNumbers(text, tags);
  check(ports.size() <= tags, "more ports than port elements");
  for (int32_t port : ports) check(numbers.count(port) == 1, "a port that no element gives");
  return 0;
}
