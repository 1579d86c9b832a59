/*
 * Attaches the application's own data to model objects and carries it through rollback and
 * snapshots. The setters call NotifyModified before they touch application_, while the old values
 * are still there to be copied, and the two rollback methods move that struct as a whole. DoIO
 * serves both directions with the same calls, id first, and reading goes through the public
 * setters.
 */
#include "foundation/object.h"

#include "foundation/enum_names.h"
#include "foundation/text.h"
#include "io/snapshot_xml_io.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

void DoApplicationStringIO(SnapshotXMLIO& io, Object& object) {
  const char* stored = object.GetApplicationString();
  std::string text = stored ? stored : "";
  io.DoIO("applicationString", text);
  // Empty text that is read leaves the string as it was instead of clearing it.
  if (io.IsReading() && !text.empty()) object.SetApplicationString(text.c_str());
}

void DoApplicationPropertiesIO(SnapshotXMLIO& io, Object& object) {
  std::string text;
  const char* separator = "";
  for (ApplicationProperty property : object.GetApplicationProperties()) {
    // The exchange yields nothing the first time and a space afterwards, so A and B give "A B".
    text.append(std::exchange(separator, " ")).append(EnumToString(property));
  }
  io.DoIO("applicationProperties", text);
  if (!io.IsReading()) return;

  std::vector<std::string> names;
  SplitString(text, " ", names, /*keepEmpty=*/true);
  for (const std::string& name : names) {
    // Reading adds to the set; properties already on the object stay.
    object.AddApplicationProperty(EnumFromString<ApplicationProperty>(name));
  }
}

}  // namespace

Object::Object(Interaction* interaction, ObjectType objectType)
    : TaggedEntity(interaction, objectType) {}

void Object::SetApplicationData(std::uint64_t data) {
  // Reported even when the value is the same as before, unlike a change of the string.
  NotifyModified();
  application_.data = data;
}

const char* Object::GetApplicationString() const {
  // The pointer leads into the object's own text and goes stale when that text changes.
  return application_.text.empty() ? nullptr : application_.text.c_str();
}

void Object::SetApplicationString(const char* text) {
  if (!text) text = "";
  if (application_.text == text) return;
  NotifyModified();
  application_.text = text;
}

bool Object::HasApplicationProperty(ApplicationProperty property) const {
  return application_.properties.contains(property);
}

void Object::AddApplicationProperty(ApplicationProperty property) {
  NotifyModified();
  application_.properties.insert(property);
}

void Object::RemoveApplicationProperty(ApplicationProperty property) {
  NotifyModified();
  application_.properties.erase(property);
}

void Object::RemoveReference(ReferenceBase*) {}

bool Object::CheckReferencedObject(const TaggedEntity* referenced,
                                   std::vector<TaggedEntity*>& objects,
                                   std::vector<InvalidityType>& reasons) {
  if (!referenced) return objects.empty();
  // The pointer may dangle, so it is followed only once the interaction has vouched for it.
  const Interaction* interaction = GetInteraction();
  // An object without an interaction is reported for any non-null reference, since nothing can
  // vouch for the pointer.
  if (!interaction || !interaction->CheckIsValidObject(referenced) ||
      referenced->GetObjectType() != ObjectTypeReference) {
    ReportInvalid(InvalidityTypeBadLink, objects, reasons);
  }
  return objects.empty();
}

void Object::CopyToRollbackCopy(RollableEntity* copy) {
  TaggedEntity::CopyToRollbackCopy(copy);
  if (auto* other = dynamic_cast<Object*>(copy)) other->application_ = application_;
}

void Object::CopyFromRollbackCopy(RollableEntity* copy) {
  TaggedEntity::CopyFromRollbackCopy(copy);
  if (const auto* other = dynamic_cast<const Object*>(copy)) application_ = other->application_;
}

SerializableObject::SerializableObject(Interaction* interaction, ObjectType objectType)
    : Object(interaction, objectType) {}

bool SerializableObject::DoIO(SnapshotXMLIO& io) {
  if (!DoIdIO(io)) return false;
  DoApplicationStringIO(io, *this);
  DoApplicationPropertiesIO(io, *this);
  return true;
}

bool SerializableObject::DoIdIO(SnapshotXMLIO& io) {
  int id = GetId();
  const bool accepted = io.DoIOID(id, /*checkUnique=*/GetInteraction() != nullptr);
  // The id is set even when it was refused; the caller learns of that from the result alone.
  SetId(id);
  return accepted;
}

}  // namespace ZELMOUNIT017
