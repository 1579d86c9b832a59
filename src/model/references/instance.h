#pragma once

#include <vector>

#include "foundation/shared_containers.h"
#include "foundation/undoable.h"
#include "foundation/xform.h"
#include "model/parts/zelmo_part.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class EquivalenceClassReference;

struct InstanceFields {
  ZELMOPart part;
  Xform xform;
  SharedList<Reference*> references;
  std::vector<EquivalenceClassReference*> classReferences;
  std::vector<CoordinateSystem*> coordinateSystems;  // Those whose auxiliary body this places.
};

// A placement of the bodies of one part by a rigid transform. Two instances of a part give two
// independent references to each of its entities. Destroying an instance destroys its references.
class Instance final : public Undoable<Instance, InstanceFields> {
 public:
  // Neither checks its input. Only the first enters the instance in a Part's list, even when the
  // body belongs to one.
  static Instance* Create(Interaction* interaction, Part* part, const Xform& xform = {});
  static Instance* Create(Interaction* interaction, const ZELMOBody& body, const Xform& xform = {});

  const ZELMOPart& GetZELMOPart() const { return fields_.part; }
  void ReplaceBody(const ZELMOBody& body);

  const Xform& GetXform() const { return fields_.xform; }
  void SetXform(const Xform& xform);

  // ---- What lives in the instance

  const std::vector<Reference*>& GetReferences() const { return fields_.references.Items(); }
  int GetReferenceCount() const { return static_cast<int>(fields_.references.size()); }
  void AddReference(Reference* reference);

  const std::vector<EquivalenceClassReference*>& GetEquivalenceClassReferences() const {
    return fields_.classReferences;
  }
  int GetEquivalenceClassReferenceCount() const {
    return static_cast<int>(fields_.classReferences.size());
  }
  void AddEquivalenceClassReference(EquivalenceClassReference* reference);

  // Takes a reference of either kind.
  void RemoveReference(ReferenceBase* reference) override;

  const std::vector<CoordinateSystem*>& GetCoordinateSystems() const {
    return fields_.coordinateSystems;
  }
  void AddCoordinateSystem(CoordinateSystem* system);
  void RemoveCoordinateSystem(CoordinateSystem* system);

  // ---- Life, checks and snapshots

  void Destroy() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Instance* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support. The damaged instances are not registered; an unsuitable damage gives null.

  enum class Damage {
    kObjectType = 1,
    kNullPart = 2,
    kNone = 3,
    kNullReference = 4,  // This and the next list the given reference, whatever it is.
    kForeignReference = 5,
    kNoTag = 6,
    kNoId = 7,
    kIdAboveCounter = 8,
    kNoInteraction = 9,
    kOtherPart = 10,
  };

  ZELMOBody TestGetFirstBody() const;
  Part* TestGetPart() const { return fields_.part.GetPart(); }
  static Instance* TestCreateInvalid(Damage damage, Interaction* interaction, Part* part,
                                     Part* otherPart);
  static Instance* TestCreateInvalid(Damage damage, Interaction* interaction, const ZELMOBody& body,
                                     const Xform& xform, Reference* reference);

 private:
  friend Undoable;
  friend class Part;  // Keeps the handle true when the part changes or goes.

  explicit Instance(Interaction* interaction, ZELMOPart part = {}, const Xform& xform = {});

  void SetZELMOPart(ZELMOPart part);
  void CheckPart(std::vector<TaggedEntity*>& objects, std::vector<InvalidityType>& reasons);
  int CompareContents(Instance& other, CompareMode mode);
  bool WritePlacement(SnapshotXMLIO& io);
  bool ReadPlacement(SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
