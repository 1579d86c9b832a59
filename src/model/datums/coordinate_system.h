#pragma once

// An origin and up to three axes for a sheet-metal joint, a rigid feature or a body. Configure and
// the solver use it to keep its entity rigid, to lock axes, or to carry an auxiliary body along.
//
// The frame is kernel geometry, a point and lines in the part of the entity's body, named through
// references so that relations can use it like any other. The system owns that geometry. A joint
// starts with the frame of its connector and a body with none. The frame of a rigid feature is also
// stored on the feature (csys_attrib_data.h), so it lasts with the part and outlives this object.

#include <array>
#include <optional>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

enum class CoordinateSystemKind { kJoint = 1, kRigidFeature = 2, kBody = 3 };

struct CoordinateSystemFields {
  Tag entity = kNullTag;
  std::array<Reference*, 4> frame{};  // The origin, then the x, y and z axes; null where unset.
  Tag attribute = kNullTag;
  CoordinateSystemConstrainingType constrainingType = CoordinateSystemConstrainingTypeFree;
  // The two instances are set together, and never with an auxiliary body.
  Instance* auxiliaryBodyInstance = nullptr;
  Instance* csysBodyInstance = nullptr;
  ZELMOBody auxiliaryBody;
  ZELMOBody mainBody;
};

class CoordinateSystem final : public Undoable<CoordinateSystem, CoordinateSystemFields> {
 public:
  // The entity's system, made if there is none yet. Null for an entity of another kind, and for a
  // joint whose axis cannot be found or misses the model space.
  static CoordinateSystem* Create(Interaction* interaction, Tag entity);

  // ---- The entity. Its kind is found on first use and kept; it is no part of the undo state.

  // Of a feature that spans bodies, the representative.
  Tag GetCoordinateSystemEntity() const { return analysis_ ? analysis_->entity : fields_.entity; }
  void SetCoordinateSystemEntity(Tag entity);
  ZELMOBody GetBody() const;

  // False when the entity is of none of the kinds. `featureFace` is the face that a rigid feature
  // stands on. The second form looks at the entity afresh.
  bool GetEntityKind(CoordinateSystemKind& kind, Tag* featureFace = nullptr) const;
  bool RefreshEntityKind(CoordinateSystemKind& kind, Tag* featureFace = nullptr) const;
  bool IsRigidFeatureCoordinateSystem(bool reanalyse = false) const;
  // The entity has gone or changed, or it is a rigid feature that has lost its frame.
  bool IsStale() const;

  // ---- The frame

  Reference* GetOrigin() const { return fields_.frame[0]; }
  Reference* GetXAxis() const { return fields_.frame[1]; }
  Reference* GetYAxis() const { return fields_.frame[2]; }
  Reference* GetZAxis() const { return fields_.frame[3]; }
  Tag GetOriginPoint() const;
  // Each is false when that element is unset.
  bool GetOriginVec(Vec& origin) const;
  bool GetXAxisDir(Dir& direction) const;
  bool GetYAxisDir(Dir& direction) const;
  bool GetZAxisDir(Dir& direction) const;

  // The elements that are set, origin first.
  void AppendReferenceEntities(std::vector<Tag>& entities) const;
  void AppendReferenceRefDefPairs(std::vector<RefDefPair>& pairs) const;

  // The origin of a rigid feature must lie on the surface of its face.
  bool ValidateOriginToSet(const Vec& origin) const;
  // The axes move with the origin.
  bool ValidateAndSetOrigin(const Vec& origin, bool writeAttribute = true);
  // Needs an origin, and perpendicular directions. An axis that is given keeps its reference, and
  // so its relations; one that is not is removed.
  bool SetDirections(const Dir* x, const Dir* y, const Dir* z);
  // Drops the frame and the attribute.
  void Unset();

  CoordinateSystemConstrainingType GetConstrainingType() const { return fields_.constrainingType; }
  bool SetConstrainingType(CoordinateSystemConstrainingType type);

  // ---- What moves with the frame

  // The one that was set, or else the only body of the auxiliary instance.
  ZELMOBody GetAuxiliaryBody() const;
  // Another parent body of the same part; the null tag clears it. Needs an origin.
  bool SetAuxiliaryBody(Tag body);

  void GetAuxiliaryBodyInstance(Instance*& auxiliary, Instance*& csysBody) const;
  // An instance of another part, which has one body, and one of this part; two nulls clear them.
  bool SetAuxiliaryBodyInstance(Instance* auxiliary, Instance* csysBody);
  // Called when the instance is destroyed.
  void RemoveAuxiliaryBodyInstance(Instance* instance);

  void AppendAuxiliaryBodyFaces(std::vector<Tag>& faces) const;
  void AppendAuxiliaryBodyFaceRefDefPairs(std::vector<RefDefPair>& faces) const;
  // Nothing unless this is the system of a body.
  void AppendMainBodyRigidTopolsAndGeoms(std::vector<Tag>& entities) const;

  // ---- The attribute of a rigid feature (coordinate_system_attribute.cpp)

  static int GetCurrentAttribVersion();
  static const char* GetAttDefName();
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);
  // The entity's one attribute. Several contradict each other, and are all deleted.
  static Tag FindAttribute(Interaction* interaction, Tag entity);

  Tag GetAttrib() const { return fields_.attribute; }
  void SetAttrib(Tag attribute);
  // After a model change: stores the frame again, or deletes the attribute if the frame has left
  // the feature's face.
  void UpdateAttribute();
  // After the entity was replaced: stores the frame in a new attribute of the entity, unless the
  // system still holds a live one.
  void CreateAttributeIfMissing();
  void RemoveAttribute();

  // ---- Life, checks and snapshots

  void Destroy() override;
  // The geometry stays in the kernel.
  void RemoveReference(ReferenceBase* reference) override;
  void SwapToAlternate() override;
  void RestoreFromRollbackCopy(RollableEntity* copy) override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static CoordinateSystem* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  // An empty system whose origin (0) or axis (1 to 3) is an object but no reference.
  static CoordinateSystem* CreateInvalid(Interaction* interaction, int element);
  void DestroyInvalid();
  // Takes the frame behind the references' backs, and compares with the system of a body.
  bool TestComparisonMethodWithBodyCSys(CoordinateSystem* other, Reference* origin,
                                        const std::array<Reference*, 3>& axes);
  void TestCreateEmptyAttribute() { CreateEmptyAttribute(); }
  void TestSetAttrib(Tag attribute) { fields_.attribute = attribute; }
  void TestWriteGYXData(int version) { WriteAttribute({.version = version}); }

 private:
  friend Undoable;

  using Directions = std::array<const Dir*, 3>;

  struct Analysis {
    CoordinateSystemKind kind;
    Tag entity;
    Tag featureFace = kNullTag;
  };

  struct WriteOptions {
    int version = GetCurrentAttribVersion();
    bool dropObjectTag = false;
    bool validate = false;
  };

  explicit CoordinateSystem(Interaction* interaction)
      : Undoable(interaction, ObjectTypeCoordinateSystem) {}

  static std::optional<Analysis> AnalyseEntity(Interaction* interaction, Tag entity,
                                               std::vector<Tag>* counterparts = nullptr);
  const std::optional<Analysis>& GetAnalysis(bool afresh = false) const;
  bool InitialiseFromJoint();
  void InitialiseFromAttribute(Tag featureFace);

  bool SetOrigin(const Vec& origin);
  bool SetAxisDirections(const Directions& directions);
  bool AdoptGeometry(int element, Tag geometry);
  void DeleteElement(int element);
  void SetInstances(Instance* auxiliary, Instance* csysBody);

  void WriteAttribute(const WriteOptions& options);
  void WriteAttribute() { WriteAttribute(WriteOptions()); }
  void CreateEmptyAttribute();
  void DeleteAttribute();

  mutable std::optional<Analysis> analysis_;
};

}  // namespace ZELMOUNIT017
