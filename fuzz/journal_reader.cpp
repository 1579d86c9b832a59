// Feeds arbitrary documents to the journal reader, which makes every interaction a journal holds
// and loads the bodies of its recorded calls. Each session it makes must destroy cleanly.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document_file.h"
#include "io/xml_data.h"
#include "session/interaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZELMOUNIT017::FuzzKernelSession kernel;
  const ZELMOUNIT017::DocumentFile file(data, size);
  ZELMOUNIT017::XMLData reader;
  std::vector<ZELMOUNIT017::Interaction*> interactions;
  reader.CreateInteractionsFromFile(ZELMOUNIT017::Version_17_03, file.Path(), interactions);
  for (ZELMOUNIT017::Interaction* interaction : interactions) interaction->Destroy();
  return 0;
}
