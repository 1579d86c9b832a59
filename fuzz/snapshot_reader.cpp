// Feeds arbitrary documents to the snapshot reader, as files. Whatever it makes of them, a failed
// load must leave nothing behind, and a session that it does make must destroy cleanly.

#include <cstddef>
#include <cstdint>

#include "document_file.h"
#include "io/xml_data.h"
#include "session/interaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZELMOUNIT017::FuzzKernelSession kernel;
  const ZELMOUNIT017::DocumentFile file(data, size);
  ZELMOUNIT017::XMLData reader;
  if (ZELMOUNIT017::Interaction* interaction =
          reader.CreateInteractionFromFile(ZELMOUNIT017::Version_17_03, file.Path())) {
    interaction->Destroy();
  }
  return 0;
}
