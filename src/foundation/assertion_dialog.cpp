// The per-file notes of whether the host asked for assertion dialogs to be suppressed.

#include "foundation/assertion_dialog.h"

#include <map>
#include <string>

#include "foundation/environment.h"

namespace ZELMOUNIT017 {
namespace {

constexpr const char* kSuppressVariable = "ZELMO_SUPPRESS_ASSERT_DLG";

// Keyed by folder and file name: the compiler may give the path from anywhere.
std::map<std::string, bool, std::less<>>& Notes() {
  static std::map<std::string, bool, std::less<>> notes;
  return notes;
}

std::string_view FolderAndFile(std::string_view path) {
  const std::size_t file = path.find_last_of('/');
  if (file == path.npos || file == 0) return path;
  const std::size_t folder = path.find_last_of('/', file - 1);
  return folder == path.npos ? path : path.substr(folder + 1);
}

}  // namespace

void AssertionDialogNotes::NoteOnce(std::string_view sourcePath) {
  const std::string_view file = FolderAndFile(sourcePath);
  if (Notes().contains(file)) return;
  // Only whether it is set counts, not what it says.
  Notes().emplace(std::string(file), GetEnvVar(kSuppressVariable) != nullptr);
}

std::optional<bool> AssertionDialogNotes::IsSuppressed(std::string_view sourceFile) {
  const auto found = Notes().find(sourceFile);
  if (found == Notes().end()) return std::nullopt;
  return found->second;
}

}  // namespace ZELMOUNIT017
