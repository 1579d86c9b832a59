#pragma once

#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

struct NoteFields {
  int value = 0;
};

// The smallest persistent object. It counts its instances, undo copies included.
class Note final : public Undoable<Note, NoteFields> {
 public:
  // With a null interaction the note is detached.
  static Note* Create(Interaction* interaction, int value = 0) {
    auto* note = new Note(interaction);
    note->fields_.value = value;
    note->NotifyCreated();
    note->NotifyAdded();
    return note;
  }
  ~Note() override { --count; }

  int GetValue() const { return fields_.value; }
  void SetValue(int value) { Modify().value = value; }

  static inline int count = 0;

 private:
  friend Undoable;
  explicit Note(Interaction* interaction) : Undoable(interaction, ObjectTypeFeature) { ++count; }
};

}  // namespace ZELMOUNIT017
