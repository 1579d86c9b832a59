#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class ReferenceBase;
class SnapshotXMLIO;

// A tagged entity to which the application can attach data of its own.
class Object : public TaggedEntity {
 public:
  // Never interpreted, and not stored in snapshots.
  std::uint64_t GetApplicationData() const { return application_.data; }
  void SetApplicationData(std::uint64_t data);

  // Null stands for the empty text, both ways.
  const char* GetApplicationString() const;
  void SetApplicationString(const char* text);

  const std::set<ApplicationProperty>& GetApplicationProperties() const {
    return application_.properties;
  }
  bool HasApplicationProperty(ApplicationProperty property) const;
  void AddApplicationProperty(ApplicationProperty property);
  void RemoveApplicationProperty(ApplicationProperty property);

  // Called when a reference that this object uses is destroyed. Does nothing here.
  virtual void RemoveReference(ReferenceBase* reference);

  // For CheckValidity: reports this object unless `referenced` is null or a Reference that the
  // interaction knows. Returns whether nothing has been reported so far.
  bool CheckReferencedObject(const TaggedEntity* referenced, std::vector<TaggedEntity*>& objects,
                             std::vector<InvalidityType>& reasons);

  void CopyToRollbackCopy(RollableEntity* copy) override;
  void CopyFromRollbackCopy(RollableEntity* copy) override;

 protected:
  explicit Object(Interaction* interaction, ObjectType objectType = ObjectTypeUnknown);

 private:
  struct ApplicationFields {
    std::uint64_t data = 0;
    std::string text;
    std::set<ApplicationProperty> properties;
  };

  ApplicationFields application_;
};

// An object with a form in snapshots.
class SerializableObject : public Object {
 public:
  // Writes the object when the cursor writes and fills it when the cursor reads: here the id, the
  // application string and the properties. Overrides call this first. False on failure.
  virtual bool DoIO(SnapshotXMLIO& io);
  // The id alone, for classes that lay out their own element.
  bool DoIdIO(SnapshotXMLIO& io);

 protected:
  explicit SerializableObject(Interaction* interaction, ObjectType objectType = ObjectTypeUnknown);
};

}  // namespace ZELMOUNIT017
