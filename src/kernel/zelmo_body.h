#pragma once

#include <compare>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "kernel/kernel_fwd.h"

namespace ZELMOUNIT017 {

class FeatureMultipleBodyParameters;
class IdentifiedBlendsRecord;
class ToolkitArrayRecord;

// Remembers the parent of each body asked about. Nothing invalidates it: keep it short-lived.
using ParentBodyCache = std::map<Tag, Tag>;

// One offset to be made between two sets of faces. Either set may be empty.
struct OffsetItem {
  std::vector<Tag> firstFaces;
  std::vector<Tag> secondFaces;
  double distance = 0.0;
  GYX_dominance dominance{};
  GYX_offset_type alignment{};
};

// What extracting or restoring a body's toolkit relations came to. The API reports these numbers.
enum class RelationsOutcome : int {
  kOk = 1,
  kNothingStored = 2,     // The body is left with, or had, no stored relations.
  kAlreadyExtracted = 3,  // Its relations were stored by an earlier extraction.
};

// A handle on one kernel body. It owns nothing, and is compared and ordered by tag.
//
// The toolkit may hang construction bodies on a body. Members that take `version`, the
// interaction's interface version, see those too: the body's own entities come first, then each
// construction body's. A failed enquiry gives 0, false or the null body. An optional `result` is
// written only on failure, unless the member says otherwise.
class ZELMOBody {
 public:
  constexpr ZELMOBody() = default;
  constexpr explicit ZELMOBody(Tag tag) : tag_(tag) {}

  auto operator<=>(const ZELMOBody&) const = default;

  Tag GetTag() const { return tag_; }
  bool IsNull() const { return tag_ == kNullTag; }
  bool IsNotNull() const { return tag_ != kNullTag; }
  void SetNull() { tag_ = kNullTag; }

  // ---- Liveness and type

  bool IsEntity() const;
  bool IsBody() const;
  // The type of a vertex-only body also stands for a failed enquiry.
  SLB_BODY_type GetType() const;
  bool SetType(SLB_BODY_type type) const;
  // In spite of its name, true of solids.
  bool IsMinimum() const;
  bool IsSheet() const;
  bool IsGeneral() const;
  bool IsWireType() const;
  // Of wire type, or a general body without faces.
  bool IsWire() const;
  // A sheet that encloses nothing.
  bool HasSingleRegion(int version) const;
  SLB_GEOM_category GetGeomCategory() const;

  // ---- Topology. Each appends to its list, which may be null, and returns how many it found.

  int GetFaces(int version, std::vector<Tag>* faces, bool ownOnly = false) const;
  int GetEdges(int version, std::vector<Tag>* edges, bool ownOnly = false) const;
  int GetVertices(int version, std::vector<Tag>* vertices, bool ownOnly = false) const;
  int GetRegions(int version, std::vector<Tag>* regions) const;
  int GetShells(int version, std::vector<Tag>* shells) const;
  int GetImpreciseVertices(int version, std::vector<Tag>* vertices) const;
  int InsertFaces(int version, std::set<Tag>& faces) const;
  int InsertEdges(int version, std::set<Tag>& edges) const;
  // Cylindrical faces, then the cylinders listed in the part.
  int GetCylindricalEntities(int version, std::vector<Tag>& entities) const;

  // These three replace the list, unless there is nothing to put in it.
  int GetOwnFaces(std::vector<Tag>* faces) const;
  int GetOwnEdges(std::vector<Tag>* edges) const;
  int GetOwnVertices(std::vector<Tag>* vertices) const;

  Tag GetFirstEdge() const;
  Tag GetFirstRegion() const;

  // ---- The part's geometry, attributes and groups

  // Replaces the list by the geometry that is listed in the part rather than attached to topology,
  // then that of each construction body. False when a list cannot be read (a tag that is no body):
  // the walk stops there, and the list holds what was read before it.
  bool GetGeoms(int version, std::vector<Tag>& geoms) const;
  bool AddGeoms(const std::vector<Tag>& geoms) const;
  // These three replace the list and return its size.
  int GetPartAttribs(Tag definition, std::vector<Tag>& attribs) const;
  int GetAllAttribs(int version, Tag definition, std::vector<Tag>& attribs) const;
  int GetAttribsOfAllDefs(int version, bool ownOnly, std::vector<Tag>& attribs) const;
  // Appends.
  void GetGroups(std::vector<Tag>& groups) const;

  // ---- Entities by kernel identifier

  Tag FindFaceByIdentifier(int identifier) const;
  Tag FindEntityByIdentifier(EntityClass entityClass, int identifier) const;
  // `classToken` is a class of the kernel or of the toolkit.
  Tag FindEntityByIdentifierAndToken(int classToken, int identifier) const;

  // ---- Construction bodies

  bool IsConstruction(int version, ResultType* result = nullptr) const;
  // The body that this construction body belongs to; any other body is its own parent.
  ZELMOBody GetParentBody(int version, ParentBodyCache* cache = nullptr,
                          ResultType* result = nullptr) const;
  // Appends, first expanding any that are packed. A construction body has none of its own.
  int GetConstructionBodies(int version, std::vector<ZELMOBody>* bodies,
                            bool keepDisconnected = true, ResultType* result = nullptr) const;
  void AddConstruction(int version, Tag constructionBody, ResultType* result = nullptr) const;
  void DetachConstruction(int version, bool keep, ResultType* result = nullptr) const;
  // Packs the construction bodies into this one, so that a part file holds them.
  void ContractConstruction(int version, ResultType* result = nullptr) const;

  // ---- Toolkit items and relations

  // These two always write `result`, and replace the list only when they find something.
  int FindJointsById(int version, int identifier, std::vector<Tag>* joints,
                     ResultType* result = nullptr) const;
  int FindPlatesById(int version, int identifier, std::vector<Tag>* plates,
                     ResultType* result = nullptr) const;
  // Identifier 0 matches every feature. A feature that spans bodies is reported once.
  bool FindFeatures(int identifier, FeatureMultipleBodyParameters& parameters,
                    std::vector<Tag>& features) const;
  bool FindFeaturesOfType(int version, int identifier, GYX_feat_type type,
                          FeatureMultipleBodyParameters& parameters,
                          std::vector<Tag>& features) const;
  // Returns how many faces are blends, labelled or not. Always writes `result`.
  int IdentifyBlends(int version, IdentifiedBlendsRecord* blends,
                     ResultType* result = nullptr) const;
  // Replaces the list by the sets of faces that are held coincident.
  int GetCoincidentFaceGroups(int version, std::vector<std::vector<Tag>>& groups) const;
  // Appends a record for each own face that has edge offsets; returns the list's size.
  int GetFaceEdgeOffsets(int version, std::vector<ToolkitArrayRecord>& offsets) const;
  bool IsPasteTool(int version) const;
  // These two always write `result`, and change nothing when they fail.
  RelationsOutcome ExtractRelations(int version, const GYX_BODY_extract_relations_o_s* options,
                                    ResultType* result = nullptr) const;
  RelationsOutcome RestoreRelations(int version, ResultType* result = nullptr) const;

  // ---- Life and partition

  Tag GetPartition() const;
  // A body moves, or is copied, only alone: not if it is, or has, a construction body.
  bool ChangePartition(int version, Tag partition) const;
  ZELMOBody Copy(int version) const;
  // Makes this handle null when the body has gone.
  void Delete(int version, ResultType* result = nullptr);
  // The kernel's body check, less the faults that are normal in the engine's wires. `faults` is
  // replaced when the kernel reports any.
  bool Check(std::vector<SLB_check_fault_s>* faults = nullptr) const;

  // ---- Modelling. Records that are passed in stay the caller's to release.

  // Keeps the labels of the body's curves in step.
  bool Transform(Tag transform, double tolerance, const SLB_BODY_transform_o_s* options = nullptr,
                 SLB_TOPOL_track_r_s* tracking = nullptr,
                 SLB_TOPOL_local_r_s* local = nullptr) const;
  // Makes the opposed offsets, then the aligned ones. Always writes `result`.
  bool MakeOffsetFaces(int version, const std::vector<OffsetItem>& items, double tolerance,
                       double maxDeviation, ResultType* result = nullptr) const;
  // Makes all the items with one alignment, whatever their own, or else none. Always writes
  // `result`.
  bool MakeOffset(int version, const std::vector<OffsetItem>& items, double tolerance,
                  double maxDeviation, GYX_offset_type alignment,
                  ResultType* result = nullptr) const;
  // Appends a pair (swept entity, lateral entity that it made) for each lateral entity.
  bool Sweep(const Vec& direction, double distance, std::vector<TagPair>& laterals) const;
  bool Thicken(double front, double back, double tolerance, SLB_TOPOL_track_r_s* tracking = nullptr,
               SLB_TOPOL_local_r_s* local = nullptr,
               const SLB_BODY_thicken_o_s* options = nullptr) const;
  bool ImprintPlane(Tag plane) const;

 private:
  Tag tag_ = kNullTag;
};

// The body of a face, edge, vertex, shell, region, group, attribute or geometry. Fins and loops
// have none.
Tag GetOwningBodyTag(Tag entity);
ZELMOBody GetOwningBody(Tag entity);
// The same, with a construction body replaced by the body that it belongs to.
ZELMOBody GetOwningParentBody(int version, Tag entity, ParentBodyCache* cache = nullptr,
                              ResultType* result = nullptr);

bool IsSheetBody(Tag entity);

// Appends the session's parts, less construction bodies, and returns how many there were.
int GetSessionParts(int version, std::vector<Tag>& parts);

// A body of one vertex, in the partition of its point.
ZELMOBody MakeMinimumBodyAtPoint(Tag point);
// A body of one vertex at the origin, made to hold free geometry: attributes need a part to live
// in. It lies in the partition of the first geometry.
ZELMOBody MakeMinimumBodyWithGeoms(const std::vector<Tag>& geoms);
ZELMOBody MakeMinimumBodyWithGeom(Tag geom);

ZELMOBody CreateSolidCylinderBody(const Vec& location, const Dir& axis,
                                  const Dir& referenceDirection, double radius, double height);

// Sheets that are copies of the faces. The first form appends to `bodies`.
bool FaceMakeSheetBodies(const std::vector<Tag>& faces,
                         const SLB_FACE_make_sheet_bodies_o_s& options,
                         SLB_TOPOL_track_r_s* tracking, std::vector<Tag>& bodies);
ZELMOBody FaceMakeSheetBody(Tag face);

// Moves all of `other` into the outside region of `body`.
bool CombineBodiesIntoRegion(int version, ZELMOBody body, Tag other);

}  // namespace ZELMOUNIT017
