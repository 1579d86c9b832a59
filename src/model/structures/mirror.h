#pragma once

#include <string>

#include "model/structures/structure_object.h"

namespace ZELMOUNIT017 {

class Mirror;

// Two references that a mirror maps onto each other; the one with the smaller id is the first.
struct MirrorSymmetry {
  Mirror* mirror = nullptr;
  Reference* first = nullptr;
  Reference* second = nullptr;

  bool operator==(const MirrorSymmetry&) const = default;
};

struct MirrorFields {
  Reference* plane = nullptr;  // Null once that reference has been destroyed.
};

// Two sides whose members are, pair by pair, images of each other in a plane. A member is a
// reference or another mirror. It is linked to the mirror once, however often it stands there: a
// face that is its own image stands on both sides.
class Mirror final : public Undoable<Mirror, MirrorFields, StructureObject> {
 public:
  // The indices of the sides among the occurrences.
  static constexpr std::size_t kSide1 = 0;
  static constexpr std::size_t kSide2 = 1;
  static constexpr int kNoPlace = -1;

  // Checks nothing. The sides should be of one length.
  static Mirror* Create(Interaction* interaction, Reference* plane, const Members& side1,
                        const Members& side2, ResultType* result = nullptr);
  // Appends pairs. False, and no change, for lists of unequal length or a member that it holds.
  bool AddMirrorObjects(const Members& side1, const Members& side2);
  // Leaves nulls in its places.
  void RemoveReference(ReferenceBase* reference) override;

  bool IsPersistent() const override;  // False for one that the last find made.

  // ---- Plane and sides

  Reference* GetMirrorPlaneReference() const { return fields_.plane; }
  const Members& GetSide1Objects() const { return GetOccurrences()[kSide1]; }
  const Members& GetSide2Objects() const { return GetOccurrences()[kSide2]; }
  int GetMirrorPairCount() const;  // 0 when the sides differ in length.

  // Null outside the side, and for a member of another kind.
  Object* GetSideXObjectAt(std::size_t side, int place) const;
  Reference* GetSideXReferenceAt(std::size_t side, int place) const;
  Mirror* GetSideXMirrorAt(std::size_t side, int place) const;
  Reference* GetSide1ReferenceAt(int place) const { return GetSideXReferenceAt(kSide1, place); }
  Reference* GetSide2ReferenceAt(int place) const { return GetSideXReferenceAt(kSide2, place); }
  Mirror* GetSide1MirrorAt(int place) const { return GetSideXMirrorAt(kSide1, place); }
  Mirror* GetSide2MirrorAt(int place) const { return GetSideXMirrorAt(kSide2, place); }

  int GetMirrorSideArrayIndexFromObject(const Object* object) const;  // Its first place, or -1.
  bool ContainsReferenceToEntity(Tag entity) const;

  // Missing members are left out, and the plane comes last.
  void GetAllObjects(std::vector<Object*>& objects, bool includeMirrorPlane) const override;
  void AppendAllLeafReferences(std::vector<Reference*>& references,
                               bool includeMirrorPlanes) const override;
  // Replaces the list, with nulls for missing members. Returns the number of levels of mirrors.
  int GetLeafReferencesAndDepth(std::vector<Reference*>& references) const;

  // ---- Symmetries. False unless both ends are references.

  bool GetMirrorSymmetryOfObject(const Object* object, MirrorSymmetry& symmetry,
                                 Reference** partner = nullptr);
  bool MakeMirrorSymmetry(Reference* a, Reference* b, MirrorSymmetry& symmetry);

  // ---- Parents. The list is replaced.

  void GetParentMirrors(std::vector<Mirror*>& parents) const;
  void GetPersistentParentMirrors(std::vector<Mirror*>& parents) const;
  void GetNonPersistentParentMirrors(std::vector<Mirror*>& parents) const;

  // ---- Life and snapshots

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  std::string ToString() const;
  // The mirrors that it holds must be written before it.
  bool DoIO(SnapshotXMLIO& io) override;
  static Mirror* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit Mirror(Interaction* interaction);

  void LinkSideObject(Object* member);
  void AppendToSide(std::size_t side, const Members& members);
  bool DoIOSide(SnapshotXMLIO& io, const char* element, std::size_t side);
};

// Null for null, and for an object of another type.
inline Mirror* AsMirror(Object* object) {
  const bool isMirror = object && object->GetObjectType() == ObjectTypeMirror;
  return isMirror ? static_cast<Mirror*>(object) : nullptr;
}

}  // namespace ZELMOUNIT017
