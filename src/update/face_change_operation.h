#pragma once

// One operation for the face-change toolkit: the change of one face, in the toolkit's own record,
// with what the engine keeps beside it. A face changer makes, owns and frees these; every other
// list only points at them.

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"
#include "gyx/face_change.h"
#include "solver/operations/solution_change_data.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class ChamferDataUnit;
class ConfigureConnection;
class FaceChanger;
struct GeometryData;

// The engine's kind of an operation. The face changer orders operations by it, smaller first.
enum GYXFaceChangeType : int {
  GYXFaceChangeTypePatch = 0,
  GYXFaceChangeTypeOffsetRelationValue = 1,
  GYXFaceChangeTypeStepDependentOffset = 2,
  GYXFaceChangeTypeDragScale = 3,
  GYXFaceChangeTypeOperationCeiling = 4,  // No operation of the API's own goes above it.
  GYXFaceChangeTypeIdenticalClassOffset = 5,
  GYXFaceChangeTypeOffsetRelationOffset = 6,
  GYXFaceChangeTypeOffset = 7,
  GYXFaceChangeTypeChamferEdit = 8,
  GYXFaceChangeTypeDependentChamfer = 9,
  GYXFaceChangeTypeBlend = 10,
  GYXFaceChangeTypeTransform = 11,
  GYXFaceChangeTypeProfileBlend = 12,
  GYXFaceChangeTypeTaper = 13,
  GYXFaceChangeTypeReplace = 14,
  GYXFaceChangeTypeReblendFace = 15,
  GYXFaceChangeTypeNone = 16,
};

class GYXFaceChangeOperationData {
 public:
  // A record of no change, owned by the face changer.
  static GYXFaceChangeOperationData* Create(FaceChanger& faceChanger);
  // A copy owned by the face changer. It shares the kernel transform of a transform, and is not
  // marked as the API's own. Null for a null record. Either copy takes a patch's options through
  // CopyPatchOptions.
  static GYXFaceChangeOperationData* DuplicateOperation(FaceChanger& faceChanger,
                                                        const GYXFaceChangeOperationData* source);

  // A full copy, with a kernel transform of its own for a transform.
  GYXFaceChangeOperationData(const GYXFaceChangeOperationData& other);
  GYXFaceChangeOperationData& operator=(const GYXFaceChangeOperationData&) = delete;
  ~GYXFaceChangeOperationData() = default;

  // ---- Builders ----

  // The record is not yet added to the face changer's operations. A temporary label that the
  // chamfer carries is put on its face until the face changer is destroyed.
  static GYXFaceChangeOperationData* CreateChamferEditOperation(FaceChanger& faceChanger,
                                                                bool useChamferOptions,
                                                                const ChamferDataUnit* chamfer);
  static GYXFaceChangeOperationData* CreateDependentChamferOperation(
      FaceChanger& faceChanger, bool useChamferOptions, const ChamferDataUnit* chamfer);
  // For the second face of an offset chamfer: an offset that keeps its distance from the chamfer.
  static void CreateDependentOffsetChamferOperation(
      FaceChanger& faceChanger, const ChamferDataUnit& chamfer, std::vector<Tag>& faces,
      std::vector<GYXFaceChangeOperationData*>& records,
      std::map<Tag, std::set<Tag>>& equivalentFaces);

  static void GenerateBlendDataOperation(GYXFaceChangeOperationData& record,
                                         const BlendDataUnit* blend, double radius,
                                         double newRadius, bool sweptFromProfileEdge,
                                         bool fromReblendFace);
  // The distance is negated for GYX_offset_opposed_c.
  static void GenerateDependentOffsetDataOperation(GYXFaceChangeOperationData& record, double value,
                                                   GYX_offset_type side, Tag referenceFace,
                                                   GYXFaceChangeType type);
  // False, the record untouched, when no kernel transform could be made.
  static bool GenerateDragScaleValueOperation(GYXFaceChangeOperationData& record, double scale,
                                              const Vec& point);
  // The transform seen in the mirror of the plane.
  static bool GenerateMirrorSymmetryTransformOperation(GYXFaceChangeOperationData& record,
                                                       Tag transform, const Vec& planePoint,
                                                       const Dir& planeNormal);
  static bool GenerateMirrorSymmetryReplaceOperation(GYXFaceChangeOperationData& record,
                                                     Tag surface, bool sense, const Vec& planePoint,
                                                     const Dir& planeNormal);

  // ---- The record ----

  GYX_FACE_change_s& GetChange() { return change_; }
  const GYX_FACE_change_s& GetChange() const { return change_; }
  GYX_change_type GetChangeType() const { return change_.Type(); }
  GYXFaceChangeType GetFaceChangeType() const { return type_; }
  void SetFaceChangeType(GYXFaceChangeType type) { type_ = type; }
  SolutionChangeData::EntityChangeData& GetEntityChange() { return entityChange_; }
  const SolutionChangeData::EntityChangeData& GetEntityChange() const { return entityChange_; }
  std::vector<GYX_edge_change_s>& GetEdgeGeometry() { return edgeGeometry_; }
  const std::vector<GYX_edge_change_s>& GetEdgeGeometry() const { return edgeGeometry_; }
  // The connection whose propagation made the operation. Not owned.
  const ConfigureConnection* GetSourceConnection() const { return sourceConnection_; }
  void SetSourceConnection(const ConfigureConnection* connection) {
    sourceConnection_ = connection;
  }
  // Once marked as the API's own, a record stays marked.
  bool GetIsFromZELMOOperation() const { return fromOperation_; }
  void SetIsFromZELMOOperation(bool fromOperation) {
    fromOperation_ = fromOperation_ || fromOperation;
  }
  // The surface of a replace, else the null tag.
  Tag GetOperationReplaceSurface() const;

 private:
  GYXFaceChangeOperationData() = default;

  bool fromOperation_ = false;
  std::vector<GYX_edge_change_s> edgeGeometry_;
  GYX_FACE_change_s change_;
  GYXFaceChangeType type_ = GYXFaceChangeTypeNone;
  SolutionChangeData::EntityChangeData entityChange_;
  const ConfigureConnection* sourceConnection_ = nullptr;
};

bool FaceChangeOperationTypeLessThan(const GYXFaceChangeOperationData* first,
                                     const GYXFaceChangeOperationData* second);

// Copies a patch's options, each face of the body swapped for its alternate where the application
// gives it exactly one. The faces of the tool stay as they are.
void CopyPatchOptions(GYX_FACE_change_patch_o_s& destination,
                      const GYX_FACE_change_patch_o_s& source);

// Sets of faces that move together, keyed by face.
void AddTagToTagSetMap(std::map<Tag, std::set<Tag>>& map, Tag key, Tag tag);
void AddTagsToTagSetMap(std::map<Tag, std::set<Tag>>& map, Tag key, const std::vector<Tag>& tags);
// Each tag gets all the others.
void LinkTagsInTagSetMap(std::map<Tag, std::set<Tag>>& map, const std::vector<Tag>& tags);

// The signed angle about the blend's axis, in [0, 2 pi), from its contact with the first support
// to its contact with the second. False unless both are planes or cylinders that it touches.
bool ComputeBlendSupportAngle(const GeometryData& blend, const GeometryData& first,
                              const GeometryData& second, double& angle);

}  // namespace ZELMOUNIT017
