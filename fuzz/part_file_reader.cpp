// Feeds arbitrary bytes to the kernel's part-file reader, in the text and the binary format, from
// memory and from a file. The reader must refuse what it cannot read with an error, and whatever
// it does accept must leave a session that stops cleanly.

#include <cstddef>
#include <cstdint>

#include "corvane/memory.h"
#include "corvane/part_file.h"
#include "corvane/session.h"
#include "document_file.h"

namespace {

// The first byte picks the format and the source, so that one corpus reaches every reader.
SLB_part_format FormatOf(std::uint8_t selector) {
  return selector % 2 == 0 ? SLB_part_format_text_c : SLB_part_format_binary_c;
}

bool IsFromFile(std::uint8_t selector) { return selector / 2 % 2 == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (SLB_SESSION_start() != SLB_ERROR_none_c) return 0;
  const SLB_PART_receive_o_s options{.format = FormatOf(data[0])};
  int count = 0;
  SLB_tag* parts = nullptr;
  if (IsFromFile(data[0])) {
    const ZELMOUNIT017::DocumentFile file(data + 1, size - 1);
    SLB_PART_receive(file.Path().c_str(), options, &count, &parts);
  } else {
    const SLB_MEMORY_block_s block{.size = size - 1,
                                   .bytes = reinterpret_cast<const char*>(data + 1)};
    SLB_PART_receive_b(block, options, &count, &parts);
  }
  SLB_MEMORY_free(parts);
  SLB_SESSION_stop();
  return 0;
}
