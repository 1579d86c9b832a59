// Feeds arbitrary bytes to the kernel's part-file reader, in the text and the binary format.
// The reader must refuse what it cannot read with an error, and whatever it does accept must
// leave a session that stops cleanly.

#include <cstddef>
#include <cstdint>

#include "corvane/memory.h"
#include "corvane/part_file.h"
#include "corvane/session.h"

namespace {

// The first byte picks the format, so that one corpus reaches both readers.
SLB_part_format FormatOf(std::uint8_t selector) {
  return selector % 2 == 0 ? SLB_part_format_text_c : SLB_part_format_binary_c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (SLB_SESSION_start() != SLB_ERROR_none_c) return 0;
  const SLB_MEMORY_block_s block{.size = size - 1, .bytes = reinterpret_cast<const char*>(data + 1)};
  int count = 0;
  SLB_tag* parts = nullptr;
  SLB_PART_receive_b(block, {.format = FormatOf(data[0])}, &count, &parts);
  SLB_MEMORY_free(parts);
  SLB_SESSION_stop();
  return 0;
}
