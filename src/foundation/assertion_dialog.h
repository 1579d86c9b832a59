#pragma once

// A host may set ZELMO_SUPPRESS_ASSERT_DLG to ask that broken expectations (ZELMO_ASSERT) show no
// dialog. None is ever shown, but each source file of entry points or of input checks notes once,
// as the first of its calls ends, whether the variable is set, and keeps that note for the life of
// the process. Nothing acts on it. A file is named by its folder and its name:
// "api/session_entries.cpp", "validation/curve_validators.cpp". Like the rest of the engine's
// process-wide state, the notes are not guarded against calls that run at once.

#include <optional>
#include <string_view>

namespace ZELMOUNIT017 {

class AssertionDialogNotes {
 public:
  AssertionDialogNotes() = delete;

  // Reads the variable for the file of the path, unless that file has done so already.
  static void NoteOnce(std::string_view sourcePath);
  // Empty until the file has noted it; then whether the variable was set.
  static std::optional<bool> IsSuppressed(std::string_view sourceFile);
};

}  // namespace ZELMOUNIT017
