#pragma once

// What the fuzz targets that read files share: a kernel session for one input, and the input
// written to a file of its own, since the readers take paths.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/session.h"

namespace ZELMOUNIT017 {

// Starts a session for one input and stops it, which deletes every entity the input made.
class FuzzKernelSession {
 public:
  FuzzKernelSession() { SLB_SESSION_start(); }
  ~FuzzKernelSession() { SLB_SESSION_stop(); }
  FuzzKernelSession(const FuzzKernelSession&) = delete;
  FuzzKernelSession& operator=(const FuzzKernelSession&) = delete;
};

// The bytes in a file of this process's own, named with the extension that its reader expects, and
// removed again at the end of the scope. A document may name part files beside it; none is there,
// so each such reference fails to open.
class DocumentFile {
 public:
  DocumentFile(const std::uint8_t* data, std::size_t size, const std::string& extension = ".xml")
      : path_(std::filesystem::temp_directory_path() /
              ("zelmo-fuzz-" + std::to_string(getpid()) + extension)) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  }
  ~DocumentFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace ZELMOUNIT017
