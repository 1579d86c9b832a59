#pragma once

// The defining points of a free-form curve, made editable like any other geometry. Each object owns
// a kernel point at that place and a reference to it, which configure and the solver treat as a
// virtual vertex of the curve.

#include "foundation/undoable.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

struct CurvePointFields {
  Reference* owner = nullptr;  // The curve. Either reference is null once it has been destroyed.
  Reference* point = nullptr;
  int uIndex = 0;
  int vIndex = 0;  // Stored and compared, but no curve uses it.
};

// What control points and interpolation points have in common.
class CurvePoint : public UndoableBase<CurvePointFields> {
 public:
  Reference* GetOwnerEntityReference() const { return fields_.owner; }
  Reference* GetPointReference() const { return fields_.point; }
  // The kernel point; null when its reference has gone.
  Tag GetVirtualPointTag() const;

  // Both delete the kernel point, the first only when it is given the point's reference.
  void RemoveReference(ReferenceBase* reference) override;
  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

 protected:
  CurvePoint(Interaction* interaction, ObjectType objectType)
      : UndoableBase(interaction, objectType) {}

  // Makes the kernel point and its reference; null on failure.
  static Reference* MakePointReference(Interaction* interaction, const Reference& owner,
                                       const Vec& position, ResultType* result);
  // Completes a new object and registers it.
  void Register(const CurvePointFields& fields);
  bool DoIOReferences(SnapshotXMLIO& io);
};

// A control vertex of a B-curve, or one of the three points of a conic.
class ControlPoint final : public Undoable<ControlPoint, NoFields, CurvePoint> {
 public:
  // When the owner has this point already, returns it and leaves the result alone.
  static ControlPoint* Create(Interaction* interaction, Reference* owner, int uIndex, int vIndex,
                              ResultType* result = nullptr);
  // Whether the entity is the kernel point of a control point.
  static bool FindFromVirtualPoint(Interaction* interaction, Tag entity,
                                   ControlPoint** found = nullptr);

  int GetUIndex() const { return CurvePoint::fields_.uIndex; }
  int GetVIndex() const { return CurvePoint::fields_.vIndex; }

  bool DoIO(SnapshotXMLIO& io) override;
  static ControlPoint* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit ControlPoint(Interaction* interaction) : Undoable(interaction, ObjectTypeControlPoint) {}
};

// One of the points that a B-curve was fitted through. The members are as in ControlPoint.
class InterpolationPoint final : public Undoable<InterpolationPoint, NoFields, CurvePoint> {
 public:
  static InterpolationPoint* Create(Interaction* interaction, Reference* owner, int index,
                                    ResultType* result = nullptr);
  static bool FindFromVirtualPoint(Interaction* interaction, Tag entity,
                                   InterpolationPoint** found = nullptr);

  int GetIndex() const { return CurvePoint::fields_.uIndex; }

  bool DoIO(SnapshotXMLIO& io) override;
  static InterpolationPoint* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit InterpolationPoint(Interaction* interaction)
      : Undoable(interaction, ObjectTypeInterpolationPoint) {}
};

}  // namespace ZELMOUNIT017
