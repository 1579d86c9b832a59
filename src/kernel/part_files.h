#pragma once

// Writes bodies to part files and byte strings, and reads them back. The format is the kernel's.

#include <string>
#include <vector>

#include "foundation/tag.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

// Sets text or binary by how the extension begins, whatever its case. An unknown extension leaves
// `format` as it is.
void GetPartFileFormatFromExtension(const std::string& fileName, SLB_part_format& format);

// Appends the file's parts. After each failed try but the last, says so on the standard error
// stream and waits ten seconds. Without options, the extension decides the format.
void ReceivePartFileWithRetries(const std::string& fileName, std::vector<Tag>& parts,
                                const SLB_PART_receive_o_s* options, int tries);

// Appends the parts and returns how many there were. Without options, reads binary.
int ReceivePartFromMemory(const SLB_MEMORY_block_s& block, std::vector<Tag>& parts,
                          const SLB_PART_receive_o_s* options = nullptr);

// Writes the bodies with their construction bodies, and leaves the model as it was.
bool TransmitPartToFile(int version, const std::vector<Tag>& bodies, const std::string& fileName);
void TransmitBodyToFile(ZELMOBody body, int version, const std::string& fileName);

// Replaces `bytes`. Without options, writes binary.
bool TransmitPartToMemory(const std::vector<Tag>& parts, std::string& bytes,
                          const SLB_PART_transmit_o_s* options = nullptr);
bool TransmitBodyToMemory(ZELMOBody body, std::string& bytes,
                          const SLB_PART_transmit_o_s* options = nullptr);

}  // namespace ZELMOUNIT017
