/*
 * Moves parts between the kernel's tags and either a file or a byte string. The file routes take
 * their format from the extension unless the caller passes options, while the memory routes fall
 * back to binary. Reading gathers the kernel's tags in a local holder and appends them to the
 * caller's list. Only the writer to a file packs construction bodies, which it does under one
 * guard per partition.
 */
#include "kernel/part_files.h"

#include <cstring>
#include <iostream>
#include <map>

#include "corvane/part_file.h"
#include "foundation/text.h"
#include "foundation/timer.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"

namespace ZELMOUNIT017 {
namespace {

using namespace kernel_calls;

constexpr int kSecondsBetweenTries = 10;

constexpr std::pair<const char*, SLB_part_format> kExtensions[] = {
    {".cv_b", SLB_part_format_binary_c},    {".cvm_b", SLB_part_format_binary_c},
    {".cvp_bin", SLB_part_format_binary_c}, {".cvm_bin", SLB_part_format_binary_c},
    {".cvp_txt", SLB_part_format_text_c},   {".cvm_txt", SLB_part_format_text_c},
    {".cv_t", SLB_part_format_text_c},      {".cvm_t", SLB_part_format_text_c},
};

SLB_part_format FormatOf(const std::string& fileName) {
  // Must be set before the lookup, which leaves it alone for an unknown or absent extension:
  // "a.dat" is written as text.
  SLB_part_format format = SLB_part_format_text_c;
  GetPartFileFormatFromExtension(fileName, format);
  return format;
}

}  // namespace

void GetPartFileFormatFromExtension(const std::string& fileName, SLB_part_format& format) {
  // Only the last dot counts, so "gear.v2.CVM_B" is looked up as ".CVM_B".
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return;
  for (const auto& [extension, itsFormat] : kExtensions) {
    // The length is the table entry's, so the five characters of ".cv_b" also accept ".cv_bin".
    if (IsEqualNoCaseN(fileName.c_str() + dot, extension, std::strlen(extension))) {
      format = itsFormat;
      return;
    }
  }
}

void ReceivePartFileWithRetries(const std::string& fileName, std::vector<Tag>& parts,
                                const SLB_PART_receive_o_s* options, int tries) {
  const SLB_PART_receive_o_s chosen = options ? *options : SLB_PART_receive_o_s{FormatOf(fileName)};
  for (int attempt = 1; attempt <= tries; ++attempt) {
    Owned<Tag> received;
    const bool ok = Ok(SLB_PART_receive(fileName.c_str(), chosen, &received.count, &received.data));
    // Parts are kept even if the call reported an error, and having any ends the tries.
    Append(&parts, received);
    if (received.count > 0) return;
    // With 3 tries, a file that never turns up costs two waits, 20 seconds in all.
    if (!ok && attempt < tries) {
      std::cerr << "\n**** File not found: " << fileName << ": Tried " << attempt << " times \n";
      SleepSeconds(kSecondsBetweenTries);
    }
  }
}

int ReceivePartFromMemory(const SLB_MEMORY_block_s& block, std::vector<Tag>& parts,
                          const SLB_PART_receive_o_s* options) {
  Owned<Tag> received;
  SLB_PART_receive_b(block, options ? *options : SLB_PART_receive_o_s{SLB_part_format_binary_c},
                     &received.count, &received.data);
  Append(&parts, received);
  return received.count;
}

bool TransmitPartToFile(int version, const std::vector<Tag>& bodies, const std::string& fileName) {
  // Construction bodies are packed into their parents only for as long as the writing takes.
  std::map<Tag, ChangeGuard> guards;
  for (Tag tag : bodies) {
    const ZELMOBody body(tag);
    const Tag partition = body.GetPartition();
    // Bodies that share a partition share its guard, which must exist before the first of them is
    // changed.
    if (!guards.try_emplace(partition, partition).first->second.HasMark()) return false;
    body.ContractConstruction(version);
  }
  // The guards outlive this call because locals are destroyed only after the return value is
  // computed.
  return Ok(SLB_PART_transmit(bodies, fileName.c_str(), {FormatOf(fileName)}));
}

void TransmitBodyToFile(ZELMOBody body, int version, const std::string& fileName) {
  TransmitPartToFile(version, {body.GetTag()}, fileName);
}

bool TransmitPartToMemory(const std::vector<Tag>& parts, std::string& bytes,
                          const SLB_PART_transmit_o_s* options) {
  // Cleared first, so a failed call leaves the string empty.
  bytes.clear();
  Released<SLB_MEMORY_block_s, SLB_MEMORY_block_f> chain;
  if (!Ok(SLB_PART_transmit_b(
          parts, options ? *options : SLB_PART_transmit_o_s{SLB_part_format_binary_c}, &chain))) {
    return false;
  }
  // The output may span several linked blocks, joined here in order; going by size keeps zero
  // bytes.
  for (const SLB_MEMORY_block_s* block = &chain; block; block = block->next) {
    bytes.append(block->bytes, block->bytes + block->size);
  }
  return true;
}

bool TransmitBodyToMemory(ZELMOBody body, std::string& bytes,
                          const SLB_PART_transmit_o_s* options) {
  return TransmitPartToMemory({body.GetTag()}, bytes, options);
}

}  // namespace ZELMOUNIT017
