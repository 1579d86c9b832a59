/*
 * Compares and stores option objects and ties them to their interaction. The base class goes first
 * in comparing and storing, and the derived class's settings follow only if it finds no difference
 * or failure.
 */
#include "options/option_object.h"

#include "options/setting_forms.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

int OptionObjectBase::Compare(TaggedEntity* other, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(other, mode)) return order;
  return CompareSettings(*other, mode);
}

bool OptionObjectBase::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, GetElementName());
  if (!element) return false;
  // Reported before anything is read, because reading fills the fields without going through
  // Modify.
  if (io.IsReading()) NotifyModified();
  return SerializableObject::DoIO(io) && DoSettingsIO(io);
}

const char* OptionObjectBase::ElementNameOf(ObjectType objectType) {
  return ShortNameOf(objectType).data();
}

void OptionObjectBase::ProcessInput(const std::vector<Tag>& entities) {
  if (Interaction* interaction = GetInteraction()) interaction->ProcessInputTags(entities);
}

void OptionObjectBase::WatchModelChanges() {
  if (Interaction* interaction = GetInteraction()) interaction->AddPostSolveObject(this);
}

}  // namespace ZELMOUNIT017
