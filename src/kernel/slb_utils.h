#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corvane/types.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"
#include "kernel/kernel_fwd.h"
#include "kernel/slb_records.h"
#include "kernel/zelmo_body.h"

class SLBUtilsState;

// The engine's route to the kernel. An interaction owns one; anything else makes one on the stack,
// which costs nothing. Unless a member says otherwise:
//
//  - A kernel failure or a dead tag gives false, 0 or the null tag. Nothing is thrown or logged.
//  - An output that is a pointer may be null.
//  - A list is appended to, in the kernel's order and with duplicates kept.
//  - Curves are seen as the engine means them, not as the kernel holds them: parameters, radii and
//    classes follow the labels described in slb_utils_state.h, and the curve of a zero-length edge
//    is the one that it stands on.
//  - Senses are +1 and -1. At a vertex, +1 means that the edge starts there.
//  - A new entity belongs to the caller. Given a body, it is made in that body's partition and
//    listed in its part.
class SLBUtils {
 public:
  using ZELMOBody = ZELMOUNIT017::ZELMOBody;

  // What the editing members answer besides the kernel's own error codes.
  static constexpr SLB_error kEditRefused = 525;
  static constexpr SLB_error kSectionFailed = 547;

  SLBUtils();
  SLBUtils(const SLBUtils&) = delete;
  SLBUtils& operator=(const SLBUtils&) = delete;
  ~SLBUtils();

  // The labelled-geometry cache, made on first use.
  SLBUtilsState& GetState() const;

  // ==== Session, reports and memory (slb_utils_session.cpp)

  bool SessionIsStarted() const;
  bool SessionIsRollbackOn() const;
  void SessionGetKernelVersion(SLB_SESSION_version_s& version) const;
  bool ReportClear(Tag report) const;
  // The caller releases `form` with SLB_REPORT_r_f.
  bool ReportAsk(Tag report, SLB_REPORT_r_s& form) const;

  // Debug reports round modelling calls; see KernelJournalGuard. They do not nest.
  static void StartKernelJournal(const char* callName, bool forceKernel);
  static void StopKernelJournal();
  static void DebugReportStart(const std::string& fileName, bool includeSession);
  static void DebugReportStop();
  // Uses up one value of the journal's running index, whether or not journalling is on.
  static std::string MakeJournalFileName(const char* callName);
  static std::string GetJournalPrefix();

  static bool IsTrue(int kernelLogical) { return kernelLogical == 1; }
  // Each of these accepts a null pointer.
  static void MemoryFree(const void* memory);
  static bool FaceClassifyDetailsFree(SLB_FACE_classify_details_r_s* details);
  static bool TopolLocalResultFree(SLB_TOPOL_local_r_s* local);
  static bool TopolTrackResultFree(SLB_TOPOL_track_r_s* tracking);
  static bool BSurfDataFree(SLB_BSURF_sf_s* form);
  // Appends copies of the records of `more`.
  static bool TrackResultAppend(SLB_TOPOL_track_r_s& tracking, const SLB_TOPOL_track_r_s& more);

  // ==== Partitions and their marks (slb_utils_partitions.cpp)

  Tag SessionGetCurrentPartition() const;
  void PartitionSetCurrent(Tag partition) const;
  Tag PartitionCreateEmpty() const;
  // Deletes everything in it too.
  bool PartitionDelete(Tag partition) const;
  // Replaces the list by the geometry that is in no part.
  bool PartitionGetGeoms(Tag partition, std::vector<Tag>& geoms) const;
  // The current mark; `atMark` says whether nothing has changed since.
  Tag PartitionAskPMark(Tag partition, bool* atMark = nullptr) const;
  // A new mark. The lists get what has changed since the current one.
  Tag PartitionMakePMark(Tag partition, const ChangeLists& lists = {},
                         const ChangeFilter& filter = {}) const;
  // Rolls the mark's partition, back or forward.
  bool PMarkGoto(Tag mark, const ChangeLists& lists = {}) const;
  // What going to the mark would change.
  bool PMarkAskEntities(Tag mark, const ChangeLists& lists) const;
  bool PMarkDelete(Tag mark) const;
  // False also when the kernel could not delete one of them.
  bool PMarksDelete(const std::vector<Tag>& marks) const;
  bool PMarkIs(Tag tag) const;

  // ==== Classification (slb_utils_classes.cpp)

  static EntityClass ClassTokenToEntityClass(int token);
  // The engine's own classes, conics and offset curves among them, give SLB_CLASS_null.
  static SLB_class EntityClassToClassToken(EntityClass entityClass);
  // The analytic surfaces, points, and the curves that can be edited: lines, circles, ellipses,
  // B-curves, conics and offset curves.
  static bool IsAnalyticClass(EntityClass entityClass);
  // Ellipses, B-curves, conics and offset curves: those whose offsets are not of their own class.
  static bool IsOffsetBaseCurveClass(EntityClass entityClass);
  static bool IsOffsetBaseCurve(Tag entity);

  // The kernel's class, which labels do not refine.
  SLB_class GetClassToken(Tag entity) const;
  SLB_class GetGeometryClassToken(Tag entity) const;
  EntityClass GetEntityClass(Tag entity) const;
  // The class of GetGeometry: whether a face is planar or an edge circular.
  EntityClass GetGeometricClass(Tag entity) const;
  // The class of GetGeometryTag.
  EntityClass GetGeometryClassOfTopol(Tag topology) const;

  bool IsEntity(Tag tag) const;
  bool IsTopol(Tag tag) const;
  bool IsGeom(Tag tag) const;
  bool IsCurve(Tag tag) const;
  bool IsSurf(Tag tag) const;
  bool IsEntityOfClass(Tag tag, EntityClass entityClass) const;
  bool IsBody(Tag tag) const;
  bool IsFace(Tag tag) const;
  bool IsEdge(Tag tag) const;
  bool IsVertex(Tag tag) const;
  bool IsFaceEdgeOrVertex(Tag tag) const;
  bool IsPlanarFace(Tag tag) const;
  bool IsCylindricalFace(Tag tag) const;
  bool IsSheetFace(Tag tag) const;
  bool IsWireBody(Tag tag) const;
  // Live, and of a class more particular than "surface".
  bool HasKnownClass(Tag tag) const;
  // A plane, cylinder, cone, sphere or torus; the second also takes a face on one.
  bool IsAnalyticGeom(Tag geometry) const;
  bool HasAnalyticSurface(Tag entity) const;
  // Geometry for which IsAnalyticClass holds and which, if `mustBeUnused`, no topology uses.
  bool IsUnusedGeom(Tag tag, bool mustBeUnused) const;
  // Whether the geometry is a mesh.
  bool BodyHasGeomCategory(Tag body) const;
  bool EntityHasGeomCategory(Tag entity) const;
  bool TopolCategoriseGeom(Tag topology, SLB_GEOM_category* category) const;

  // ==== Any entity (slb_utils_entities.cpp)

  Tag EntityGetPartition(Tag entity) const;
  // The owning body. Fins, loops and free geometry have none.
  Tag EntityGetOwner(Tag entity) const;
  // Unique within a part, and kept by copies and part files.
  int EntityGetIdentifier(Tag entity) const;
  // Any class of curve finds any curve, and any class of surface any surface.
  Tag PartFindEntityByIdentifier(Tag part, EntityClass entityClass, int identifier) const;
  // The copy has the original's label, and is an offset of the same base.
  Tag EntityCopy(Tag entity) const;
  // A labelled curve takes with it the body that was made to hold it.
  bool EntityDelete(Tag entity) const;
  bool EntitiesDelete(const std::vector<Tag>& entities) const;

  // The point, curve or surface of a vertex, edge, fin or face.
  Tag GetGeometryTag(Tag topology) const;
  // The same, and a geometry is its own.
  Tag GetGeometry(Tag entity) const;
  // The surface of a face or the curve of an edge; `aligned` says whether they run the same way.
  Tag GetOrientedGeometry(Tag entity, bool& aligned) const;
  bool IsGeometryAligned(Tag entity) const;
  // Replaces the list by the faces, edges or vertex that use the geometry; true if there are any.
  bool GeomGetTopology(Tag geometry, std::vector<Tag>* topology) const;
  Tag PointGetVertex(Tag point) const;
  bool EntityGetMeshVertexPositions(Tag entity, std::vector<Vec>& positions) const;

  // False when `from` has no label.
  bool CopyLabelledData(Tag from, Tag to, bool removeOriginal) const;
  // Brings the labels of a transformed curve, edge or body into line.
  bool EntityTransformLabelledData(Tag entity, Tag transform) const;

  // ==== Application items, attributes and groups (slb_utils_attributes.cpp)

  Tag AppItemCreate(void* pointer) const;
  void* AppItemAsk(Tag item) const;
  bool AppItemIs(Tag tag) const;
  void AppItemDelete(Tag item) const;
  void AppItemsDelete(const std::vector<Tag>& items) const;

  Tag AttDefCreate(const SLB_ATTDEF_sf_s& form) const;
  Tag AttDefFind(const char* name) const;
  bool AttDefRegisterCallbacks(Tag definition, const SLB_ATTDEF_callbacks_s& callbacks,
                               bool watchOnly) const;
  bool AttDefSetCallbackFlags(Tag definition, const SLB_ATTDEF_callback_flags_s& flags) const;

  Tag EntityGetFirstAttrib(Tag entity, Tag definition) const;
  // Replaces the list. The null definition asks for all.
  bool EntityGetAttribs(Tag entity, Tag definition, std::vector<Tag>& attribs) const;
  bool AttribCreateEmpty(Tag owner, Tag definition, Tag& attrib) const;
  // A field that fails does not stop the others; the code is that of the last one.
  SLB_error AttribCopy(Tag attrib, Tag target) const;
  Tag AttribGetAttDef(Tag attrib) const;
  Tag AttribGetOwner(Tag attrib) const;

  // Of the list readers, AttribGetInts and AttribGetNamedPointers append and the others replace.
  bool AttribGetDoubles(Tag attrib, int field, std::vector<double>& values) const;
  bool AttribGetInts(Tag attrib, int field, std::vector<int>& values) const;
  bool AttribGetNthInt(Tag attrib, int field, int index, int& value) const;
  bool AttribGetString(Tag attrib, int field, std::string& value) const;
  bool AttribGetNamedDoubles(Tag attrib, const char* field, std::vector<double>& values) const;
  bool AttribGetNamedInts(Tag attrib, const char* field, std::vector<int>& values) const;
  int AttribGetNamedPointers(Tag attrib, const char* field, std::vector<void*>& values) const;
  std::string AttribGetNamedString(Tag attrib, const char* field) const;
  bool AttribSetDoubles(Tag attrib, int field, const std::vector<double>& values) const;
  bool AttribSetInts(Tag attrib, int field, const std::vector<int>& values) const;
  bool AttribSetNamedPointers(Tag attrib, const char* field,
                              const std::vector<void*>& values) const;
  bool AttribSetNamedString(Tag attrib, const char* field, const std::string& value) const;

  void EntityGetOwningGroups(Tag entity, std::vector<Tag>& groups) const;
  Tag GroupCreateFromEntities(Tag part, const std::vector<Tag>& entities) const;
  // `labelLimits` says how many members may have each label.
  Tag GroupCreateWithLabels(Tag part, const std::vector<Tag>& entities,
                            const std::map<int, int>& labelLimits) const;
  // These three refuse an empty list. Merging passes over those that are members already.
  bool GroupAddEntities(Tag group, const std::vector<Tag>& entities) const;
  bool GroupMergeEntities(Tag group, const std::vector<Tag>& entities) const;
  // True only when all of them were members.
  bool GroupRemoveEntities(Tag group, const std::vector<Tag>& entities) const;
  int GroupRemoveAllEntities(Tag group) const;
  void GroupGetEntities(Tag group, std::vector<Tag>& entities) const;
  Tag GroupGetFirstEntity(Tag group) const;
  int GroupGetEntityLabel(Tag group, Tag entity) const;

  // ==== The defining data of geometry (slb_utils_geometry_data.cpp)

  // The class of the geometry of a face, edge or vertex, or of a geometry itself. When values are
  // asked for and the class has no reader (B-surfaces, offset curves...), the answer is kNone.
  EntityClass GetGeometryData(Tag entity, const GeometryQuery& query = {}) const;
  bool PlaneGetData(Tag plane, const GeometryQuery& query) const;
  bool CylGetData(Tag cylinder, const GeometryQuery& query) const;
  bool ConeGetData(Tag cone, const GeometryQuery& query) const;
  bool SphereGetData(Tag sphere, const GeometryQuery& query) const;
  bool TorusGetData(Tag torus, const GeometryQuery& query) const;
  bool LineGetData(Tag line, const GeometryQuery& query) const;
  bool CircleGetData(Tag circle, const GeometryQuery& query) const;
  bool PointGetData(Tag point, const GeometryQuery& query) const;

  void CircleAsk(Tag circle, Dir& axis, Dir& referenceDirection, Vec& centre, double& radius) const;
  bool EllipseAsk(Tag ellipse, Dir& axis, Dir& referenceDirection, Vec& centre,
                  double& secondRadius, double& firstRadius) const;
  bool EllipseGetGeometryData(Tag ellipse, EllipseGeometryData& data) const;
  // `points` is replaced by the start, control and end points.
  bool GetConicData(Tag entity, std::vector<Vec>* points, double* rho) const;
  bool GetConicDataUnit(Tag entity, ConicDataUnit& conic) const;
  bool IsZeroRadiusCircle(Tag curve) const;
  bool GetZeroRadiusCircleData(Tag curve, Vec* centre, Dir* axis = nullptr,
                               Dir* referenceDirection = nullptr) const;

  // Of topology on a cylinder, sphere, torus or circle. These three give 0 for anything else.
  double GetRadius(Tag topology) const;
  double FaceGetConeHalfAngle(Tag face) const;
  double FaceGetTorusMinorRadius(Tag face) const;
  // `point` must lie on the axis.
  bool ConeGetRadiusAtPoint(Tag entity, const Vec& point, double& radius) const;

  // What is not a plane gives the origin and the z axis. The face's sense counts only in the last
  // two.
  void PlaneGetFrame(Tag plane, Dir& normal, Dir& referenceDirection, Vec& origin) const;
  Dir PlaneGetNormal(Tag plane) const;
  Vec PlaneGetOrigin(Tag plane) const;
  void PlanarFaceGetFrame(Tag face, Dir* normal, Dir* referenceDirection, Vec* origin) const;
  Vec PlanarFaceGetOrigin(Tag face) const;
  Dir PlanarFaceGetOrientedNormal(Tag face) const;
  // Leaves the outputs alone for any other face, and is true even then.
  bool PlanarFaceGetNormalAndOrigin(Tag face, Dir& normal, Vec* origin = nullptr) const;

  // ==== Making geometry (slb_utils_creation.cpp)
  // A curve that needs a label needs a part too: given no body, one is made to hold it.

  Tag PointCreate(const Vec& position, ZELMOBody body = {}) const;
  Tag LineCreate(const Vec& point, const Dir& direction, ZELMOBody body = {}) const;
  // The radius may be zero.
  Tag CircleCreate(const Vec& centre, const Dir& axis, double radius,
                   const Dir* referenceDirection = nullptr, ZELMOBody body = {}) const;
  // The first radius lies along the reference direction, and need not be the larger.
  Tag EllipseCreate(const Vec& centre, const Dir& axis, const Dir& referenceDirection,
                    double firstRadius, double secondRadius, ZELMOBody body = {}) const;
  Tag EllipseCreate(const EllipseGeometryData& ellipse, ZELMOBody body = {}) const;
  Tag ConicCreate(const ConicDataUnit& conic, ZELMOBody body = {}) const;
  Tag PlaneCreate(const Vec& point, const Dir& normal, const Dir* referenceDirection = nullptr,
                  ZELMOBody body = {}) const;
  Tag CylinderCreate(const Vec& point, const Dir& axis, double radius,
                     const Dir* referenceDirection = nullptr, ZELMOBody body = {}) const;
  Tag SphereCreate(const Vec& centre, double radius, const Dir* axis = nullptr,
                   const Dir* referenceDirection = nullptr, ZELMOBody body = {}) const;
  // A point, line, circle, ellipse or analytic surface. The null partition is the current one.
  Tag GeomCreate(EntityClass geometryClass, Tag partition, ZELMOBody body,
                 const GeometryValues& values) const;
  // A changed copy of a surface, or of a face's surface, moved by `transform` unless that is null.
  // For a face, `aligned` is set to its sense. A half angle above a right angle is folded back,
  // which turns the axis and `aligned` round.
  Tag ConeCreateWithAngle(Tag entity, double halfAngle, Tag transform, bool& aligned,
                          ZELMOBody body = {}) const;
  Tag TorusCreateWithRadii(Tag entity, double majorRadius, double minorRadius, Tag transform,
                           bool& aligned, ZELMOBody body = {}) const;
  Tag SweptCreate(Tag curve, const Dir& direction) const;
  // Labels an existing circle as having radius zero, moving it to `body` if one is given.
  bool CircleMakeZeroRadius(Tag circle, ZELMOBody body = {}) const;

  // ==== B-curves (slb_utils_bcurves.cpp)

  Tag BCurveCreate(const BcurveData& data, ZELMOBody body = {}) const;
  // Fits a curve through the points; `parameters` pins them by index. The interval defaults to
  // 0..1.
  Tag BCurveCreateSpline(const std::vector<Vec>& points, bool periodic,
                         const SLB_interval_s* interval = nullptr,
                         const std::map<int, double>* parameters = nullptr) const;
  // A stretch of the curve as a new one, with the same parameters. Give at least one end.
  Tag BCurveCreateTrimmed(Tag curve, std::optional<double> start, std::optional<double> end) const;
  bool BCurveAddKnot(Tag curve, double parameter, int count) const;
  bool BCurveGetData(Tag curve, BcurveData& data) const;
  // Of a B-curve or an edge on one; false for conics and offset curves.
  bool BCurveAsk(Tag entity, const BCurveQuery& query) const;
  bool BCurveIsPeriodic(Tag curve) const;
  bool BCurveHasInterpolationData(Tag curve) const;
  bool BCurvesEqual(Tag first, Tag second) const;
  bool BCurveControlPointsLieOnPlane(Tag curve, Tag plane) const;

  // ==== Offset curves and surfaces (slb_utils_offsets.cpp); `side` and `fixed` as in SLBUtilsState

  // The offset of a planar curve, labelled and tied to its base. `data` replaces the fitting.
  Tag OffsetCurveCreate(Tag base, double distance, int side, const BcurveData* data = nullptr,
                        ZELMOBody body = {}) const;
  // The bare B-curve, in the part of its base. It is exact at the extra parameters.
  Tag OffsetCurveBuild(Tag base, double distance, int side, const BcurveData* data,
                       const std::vector<double>* extraParameters, ZELMOBody body = {}) const;
  // A new B-curve that is exact at both ends of the interval; null when this one will do.
  Tag OffsetCurveRebuildForInterval(Tag entity, const SLB_interval_s& interval) const;
  bool OffsetCurveMatchesDefinition(Tag curve, double parameter) const;
  // Members that take an entity take an edge for its curve.
  bool HasOffsetCurveData(Tag entity) const;
  bool GetOffsetCurveData(Tag entity, Tag* baseCurve, double* distance = nullptr,
                          int* side = nullptr, bool* fixed = nullptr) const;
  // Here and in the next three, a curve that has exactly one edge is given as that edge.
  bool GetOffsetCurveBase(Tag entity, Tag& base) const;
  // The base that is not an offset itself, and the whole distance from it.
  bool GetOffsetCurveDefinition(Tag entity, Tag& base, double* distance = nullptr,
                                int* side = nullptr) const;
  // What is offset directly from the entity.
  bool GetOffsetGroupEntities(Tag entity, std::vector<Tag>* offsets) const;
  // Replaces the list by the ultimate base and all its descendants, breadth first.
  bool GetOffsetFamily(Tag entity, std::vector<Tag>& family) const;
  // Whether either is offset directly from the other.
  bool IsOffsetCurveOf(Tag first, Tag second, double& distance, int& side) const;
  // These two replace the list, and create the definition if the session has none.
  void GetOffsetCurveDataAttribs(int version, ZELMOBody body, std::vector<Tag>& attribs) const;
  void GetOffsetCurveGroupAttribs(int version, ZELMOBody body, std::vector<Tag>& attribs) const;
  // Removes every label of the curve, and unties it from its base.
  void RemoveOffsetCurveData(Tag curve) const;
  // As in SLBUtilsState.
  void SetOffsetCurveData(Tag curve, double distance, int side, bool fixed) const;
  bool MakeOffsetCurveGroup(Tag base, Tag offset) const;
  bool GetOffsetCurveGroupMembers(Tag curve, OffsetCurveGroupMembers& members) const;
  Tag EntityGetOffsetCurveGroupAttrib(Tag entity) const;
  void DissolveOffsetCurveGroups(Tag curve) const;
  void ReplaceOffsetCurveGroupBase(OffsetCurveGroupMembers& members, Tag newBase) const;
  void ReplaceOffsetCurveGroupOffset(OffsetCurveGroupMembers& members, Tag newOffset) const;

  // Always a new surface. An offset of an offset is made on the underlying surface.
  Tag OffsetSurfAskOrCreate(Tag entity, double distance) const;
  bool OffsetGetBase(Tag offsetSurface, Tag& base, double* distance = nullptr) const;

  // ==== Curves (slb_utils_curves.cpp)

  // Replaces the list.
  int CurveGetEdges(Tag curve, std::vector<Tag>& edges) const;
  bool CurveGetInterval(Tag curve, SLB_interval_s& interval) const;
  bool CurveGetParam(Tag curve, SLB_interval_s& range, bool* periodic = nullptr) const;
  // False for lines, circles, ellipses, periodic B-curves and offsets of periodic curves.
  bool CurveHasEnds(Tag curve, SLB_interval_s* interval = nullptr) const;
  bool CurveIsPeriodic(Tag curve) const;
  // Only conics and open B-curves have ends to be at.
  bool CurveParameterIsAtEnd(double parameter, Tag curve) const;
  bool EdgePointIsAtCurveEnd(const Vec& point, Tag edge) const;
  bool CurveIsZeroLengthBetween(Tag curve, double start, double end) const;
  bool CurveIsZeroLengthOverInterval(const SLB_interval_s& interval, Tag curve) const;

  // These two replace the list by the position and `order` derivatives.
  bool CurveEvalDerivatives(Tag curve, double parameter, int order, std::vector<Vec>& values) const;
  bool CurveEvalHanded(Tag curve, double parameter, int order, bool fromAbove,
                       std::vector<Vec>& values) const;
  // `tangent` is the first derivative, not of unit length.
  bool CurveEvalWithCurvature(Tag curve, double parameter, Vec* position, Vec* tangent = nullptr,
                              double* curvature = nullptr) const;
  // The point must lie on the curve.
  bool CurveParameteriseVector(Tag curve, const Vec& point, double* parameter,
                               SLB_error* error = nullptr) const;
  // Of the nearest point; false when that is an end of the curve.
  bool CurveRangeParameter(Tag curve, const Vec& point, double* parameter) const;
  bool CurveRangeLocalVector(Tag curve, const Vec& point, double& distance) const;
  // Replaces the lists. A null interval is the whole curve. The parameters that come out are the
  // kernel's, whatever the labels say.
  bool CurveIntersectCurve(Tag first, Tag second, const SLB_interval_s* firstInterval,
                           const SLB_interval_s* secondInterval, std::vector<Vec>* points,
                           std::vector<double>* firstParameters = nullptr,
                           std::vector<double>* secondParameters = nullptr) const;
  // Replaces the list by where the first derivative jumps. True when there are any; but also for
  // lines, circles and ellipses, which have none.
  bool CurveFindDiscontinuities(Tag curve, std::vector<double>& parameters) const;
  // Looks for kinks. Replaces the list.
  bool CurveHasNoDiscontinuity(Tag curve, const SLB_interval_s* interval = nullptr,
                               std::vector<double>* parameters = nullptr) const;
  bool CurveFindNonAlignedBox(Tag curve, const SLB_interval_s* interval,
                              const NonAlignedBoxQuery& query) const;
  // Replaces the points by a polyline along the curve, and appends their parameters.
  int CurveOutputVectors(Tag curve, const SamplingTolerances& tolerances,
                         const SLB_interval_s* interval, std::vector<Vec>& points,
                         std::vector<double>* parameters = nullptr) const;
  // Imprints the curve on the target, along the target's normals, and replaces the list by the new
  // edges.
  bool CurveProjectOnTarget(Tag curve, const SLB_interval_s& interval, Tag target,
                            std::vector<Tag>* edges) const;

  // ==== Surfaces (slb_utils_surfaces.cpp). A normal here is the surface's own, even of a face.

  int SurfGetFaces(Tag surface, std::vector<Tag>* faces) const;
  bool SurfEvalPoint(Tag surface, const SLB_uv_s& uv, Vec& position, Dir* normal = nullptr) const;
  // These two replace the list. Order 1 gives P, Pu, Pv and order 2 gives P, Pu, Puu, Pv, Puv, Pvv.
  bool SurfEval(Tag surface, const SLB_uv_s& uv, int order, std::vector<Vec>& values) const;
  bool SurfEvalHanded(Tag surface, const SLB_uv_s& uv, int order, bool fromAboveInU,
                      bool fromAboveInV, std::vector<Vec>& values) const;
  // The point must lie on the surface.
  bool SurfParameteriseVector(Tag surface, const Vec& point, double* u, double* v) const;
  bool SurfaceNormalAtPoint(Tag entity, const Vec& point, Dir& normal) const;
  // Of any entity's curve or surface. For a point off it, a curve gives the nearest parameter, and
  // a surface does with `orNearest`.
  bool ParameteriseVector(Tag entity, const Vec& point, double* u, double* v,
                          bool orNearest = false) const;
  bool SurfGetParams(Tag surface, SLB_interval_s& uRange, SLB_interval_s& vRange, bool& uPeriodic,
                     bool& vPeriodic) const;
  bool SurfGetUVBox(Tag surface, SLB_uvbox_s& box) const;
  bool SurfGetUVBoxCornerPoints(Tag surface, std::vector<Vec>& points) const;
  bool SurfFindNonAlignedBox(Tag surface, const SLB_uvbox_s* box,
                             const NonAlignedBoxQuery& query) const;
  // Replaces the lists by where a first derivative jumps. True when there are any; but also for
  // offset and blend surfaces, which are not searched.
  bool SurfFindDiscontinuities(Tag surface, std::vector<double>& uParameters,
                               std::vector<double>& vParameters) const;
  // Replaces the lists. The curves are new entities.
  bool SurfIntersectSurf(Tag first, Tag second, std::vector<Tag>& curves,
                         std::vector<SLB_interval_s>& intervals,
                         std::vector<SLB_intersect_type>* types = nullptr,
                         std::vector<Vec>* points = nullptr) const;
  // Appends the points and their parameters; on failure writes nothing, not even the count.
  bool SurfIntersectCurve(Tag curve, Tag surface, const SLB_interval_s& interval, int& count,
                          std::vector<Vec>& points, std::vector<SLB_uv_s>& uvs) const;
  void SpunGetAxis(Tag spun, Vec& point, Dir& direction) const;
  void SweptGetDirection(Tag swept, Dir& direction, Tag& profile) const;
  bool BSurfGetForm(Tag surface, SLB_BSURF_form& form) const;
  // The caller releases `form` with BSurfDataFree.
  bool BSurfAsk(Tag surface, SLB_BSURF_sf_s& form) const;
  // True when the list then holds just the two radii.
  bool BlendSurfGetRadii(Tag surface, std::vector<double>& radii) const;

  // ==== Transforms (slb_utils_transforms.cpp)

  static void MatrixCopy(TransformMatrix& to, const TransformMatrix& from) { to = from; }
  static void MatrixSetIdentity(TransformMatrix& matrix) { matrix = kIdentityMatrix; }
  static bool MatrixIsIdentity(const TransformMatrix& matrix);
  static bool MatrixHasScale(const TransformMatrix& matrix);

  Tag TransfCreateFromMatrix(const TransformMatrix& matrix) const;
  Tag TransfCreateFromXform(const Xform& xform) const;
  Tag TransfCreateTranslation(const Vec& translation) const;
  Tag TransfCreateEqualScale(double factor, const Vec& centre) const;
  Tag TransfCreateReflection(const Vec& point, const Dir& normal) const;
  // A new transform: `first`, then `second`.
  Tag TransfTransform(Tag first, Tag second) const;
  // The scale about a circle's centre that changes its radius by so much, at most down to zero.
  Tag TransfCreateEqualScaleForCurve(Tag curve, double radiusChange) const;
  // The translation by which a scale moves the plane of a curve.
  bool TransfCreateTranslationForCurve(Tag scale, double factor, Tag curve, Tag& translation) const;
  bool TransfGetMatrix(Tag transform, TransformMatrix& matrix) const;
  bool TransfHasScale(Tag transform) const;
  bool TransfGetScale(Tag transform, double& scale) const;
  // The same motion as seen in a mirror.
  bool TransfReflected(Tag transform, const Vec& point, const Dir& normal, Tag& reflected) const;
  bool MatrixReflected(const TransformMatrix& matrix, const Vec& point, const Dir& normal,
                       TransformMatrix& reflected) const;

  // ==== Moving and copying geometry with its labels (slb_utils_transfer.cpp)

  // Replaces the list by the part's geometry, less the curves of zero-length edges.
  bool PartGetGeoms(Tag part, std::vector<Tag>& geoms) const;
  // Frees the geometry, and deletes a body that was made only to hold it.
  bool PartRemoveGeom(Tag part, Tag geometry) const;
  bool PartRemoveAllGeoms(int version, Tag part) const;
  // Into the body if there is one, else into the partition, else into the current partition.
  Tag GeomCopy(Tag geometry, ZELMOBody body = {}, Tag partition = kNullTag) const;
  // Takes the geometry's whole offset family along. A null `source` is its owning body. With
  // `deleteEmptySource`, a holder body that is left empty is deleted and `source` made null.
  bool GeomMoveToBody(Tag geometry, ZELMOBody target, ZELMOBody* source = nullptr,
                      bool deleteEmptySource = true) const;
  // In place.
  bool GeomTransform(Tag geometry, Tag transform) const;
  bool GeomsTransform(const std::vector<Tag>& geoms, Tag transform) const;
  // Replaces the list. Each labelled copy gets a body to hold it.
  bool GeomsTransformToCopies(const std::vector<Tag>& geoms, Tag transform,
                              std::vector<Tag>& copies) const;
  bool GeomTransformByMatrix(Tag geometry, const Xform& placement, Tag& copy) const;
  // Records that are passed in stay the caller's to release.
  bool BodyTransform(Tag body, Tag transform, double tolerance,
                     const SLB_BODY_transform_o_s* options = nullptr,
                     SLB_TOPOL_track_r_s* tracking = nullptr,
                     SLB_TOPOL_local_r_s* local = nullptr) const;

  // ==== Coincidence, whatever the sense (slb_utils_coincidence.cpp)

  // Of the geometry of any entities.
  bool GeomIsCoincident(Tag first, Tag second) const;
  bool GeomsAllCoincident(const std::vector<Tag>& entities) const;
  // Of geometries only.
  bool GeomIsCoincidentTags(Tag first, Tag second) const;
  bool GeomsAreCoincident(const std::vector<Tag>& geoms) const;
  // The classes must agree too. `byData` asks for the same position, direction and sizes.
  bool GeomDataIsCoincident(Tag first, Tag second, bool byData) const;
  // With `second` moved by `xform`. Returns whether the question could be answered.
  bool GeomIsCoincidentUnderXform(Tag first, Tag second, const Xform& xform, bool& coincident,
                                  bool deleteCopy = true) const;
  // Whether the geometry is mapped onto itself.
  bool GeomIsCoincidentAfterTransform(Tag transform, Tag geometry) const;
  bool GeomIsInvariantUnderTransf(Tag transform, Tag entity) const;
  bool GeomIsInvariantUnderMatrix(const TransformMatrix& matrix, Tag entity) const;
  // Whether the two faces cover the same piece of surface.
  bool FacesAreCoincident(Tag first, Tag second, double tolerance) const;

  // ==== Boxes and distances (slb_utils_distances.cpp)

  bool TopolFindBox(Tag topology, AlignedBox& box) const;
  // The box of the entities, moved by `transform` unless it is null, in the coordinates of a frame.
  bool TopolFindNABox(const std::vector<Tag>& topology, Tag transform, const Vec& origin,
                      const Dir& axis, const Dir& referenceDirection, AlignedBox& box) const;
  bool TopolFindNABoxOfOne(Tag topology, Tag transform, const SLB_basis_s& frame,
                           AlignedBox& box) const;
  bool TopolRangeVector(Tag topology, const Vec& point, double& distance) const;
  // Strictly within. The outputs are written only then.
  bool TopolIsWithinDistance(Tag topology, const Vec& point, double limit, Vec* nearest = nullptr,
                             Tag* nearestEntity = nullptr) const;
  // The least distance between two sets, and where. A zero-length edge is taken as its vertex.
  bool TopolRangeArray(const std::vector<Tag>& first, const std::vector<Tag>& second,
                       double& distance, TagPair& closest,
                       std::pair<Vec, Vec>* points = nullptr) const;
  // For a curve, the parameter is `parameters->u`.
  bool GeomRangeVector(Tag geometry, const Vec& point, double& distance, Vec* nearest = nullptr,
                       SLB_uv_s* parameters = nullptr) const;
  // 0 when the kernel finds none. Unless `unbounded`, two surfaces end at their parameter boxes.
  double GeomGetDistance(Tag first, Tag second, bool unbounded) const;
  // Replaces the lists by one entry for each local minimum.
  bool GeomRangeLocal(Tag first, Tag second, std::vector<double>* distances,
                      std::vector<Vec>* firstPoints, std::vector<Vec>* secondPoints) const;

  // ==== Vertices (slb_utils_vertices.cpp). A count that is returned is the list's size.

  // The origin on failure.
  Vec VertexGetPoint(Tag vertex) const;
  bool VertexGetPosition(Tag vertex, Vec& position) const;
  bool VertexReadPoint(Tag vertex, Vec* position) const;
  bool VertexGetPrecision(Tag vertex, double& precision) const;
  // Tolerant, rather than exact.
  bool VertexIsImprecise(Tag vertex) const;
  bool VertexIsOnCurve(Tag vertex, Tag curve) const;
  int VertexGetFaces(Tag vertex, std::vector<Tag>& faces) const;
  int VerticesGetEdgeSet(const std::vector<Tag>& vertices, std::set<Tag>& edges) const;
  // 0 when the edge does not meet the vertex.
  int VertexGetEdgeSense(Tag vertex, Tag edge) const;
  // True when there are any.
  bool VertexGetLaminarEdges(Tag vertex, std::vector<Tag>* edges) const;
  // Finds an edge that is closed on this vertex.
  bool VertexFindEdgeOfType(Tag vertex, Tag* edge = nullptr) const;
  // True at the free end of an open edge.
  bool VertexGetSingleEdge(Tag vertex, Tag* edge = nullptr) const;
  // Whether the edges run on smoothly through the vertex. One may pass through without ending
  // there.
  bool EdgesTangentAtVertex(Tag vertex, Tag first, Tag second, double tolerance) const;
  bool FacesShareSmoothEdgeAtVertex(Tag vertex, Tag first, Tag second) const;

  // The rest replace their lists. A closed edge is listed once for each end...
  int VertexGetOrientedEdges(Tag vertex, std::vector<Tag>& edges,
                             std::vector<int>* senses = nullptr) const;
  // ...and here only once.
  int VertexGetDistinctOrientedEdges(Tag vertex, std::vector<Tag>& edges,
                                     std::vector<int>* senses = nullptr) const;
  // None when `edge` does not meet the vertex.
  int VertexGetOtherEdges(Tag edge, Tag vertex, std::vector<Tag>& edges) const;
  int VertexGetBCurveEdges(Tag vertex, std::vector<Tag>& edges) const;
  int VertexGetLaminarEdgesOfFace(Tag vertex, Tag face, std::vector<Tag>& edges) const;
  // True when any edge there has zero length.
  bool VertexSplitEdgesByZeroLengthGroup(Tag vertex, std::vector<Tag>* zeroLength,
                                         std::vector<Tag>* others) const;
  // The free ends of a wire.
  int BodyGetSingleEdgeVertices(int version, ZELMOBody body, std::vector<Tag>& vertices) const;

  // ==== The neighbourhood of an edge (slb_utils_edges.cpp). A count is the list's size.

  // Replaces the list by the start and the end: none for a ring, the same twice for a closed edge.
  int GetEdgeVertices(Tag edge, std::vector<Tag>& vertices) const;
  int EdgeCountVertices(Tag edge) const;
  // Both replace the list by the positions of those vertices.
  int EdgeGetVertexPoints(Tag edge, std::vector<Vec>& points) const;
  void EdgeGetEndPoints(Tag edge, std::vector<Vec>& points) const;
  int EdgeGetFaces(Tag edge, std::vector<Tag>& faces) const;
  int EdgeGetFins(Tag edge, std::vector<Tag>& fins) const;
  // Of an edge or a vertex.
  void GetAdjacentFaces(Tag entity, std::vector<Tag>& faces) const;
  void EdgeGetVertexFaces(Tag edge, std::vector<Tag>& faces) const;
  // Replaces the lists. A sense of +1 means that the neighbour carries on in the edge's direction.
  int EdgeGetAdjacentEdges(Tag edge, std::vector<Tag>& edges,
                           std::vector<int>* senses = nullptr) const;
  int EdgeGetAdjacentEdgesWithSenses(Tag edge, std::vector<EdgeWithSense>& edges) const;
  // Replaces the list by the edge and everything connected to it, breadth first.
  void EdgeGetConnectedEdgesWithSenses(Tag edge, std::vector<EdgeWithSense>& edges) const;
  // Replaces the lists by the connected sets among `edges`, and the free ends of each.
  void EdgesGroupConnected(const std::vector<Tag>& edges, std::vector<std::vector<Tag>>& groups,
                           std::vector<std::vector<Tag>>* freeEnds = nullptr) const;
  bool EdgeHasVertex(Tag vertex, Tag edge) const;
  bool EdgeHasFreeEnd(Tag edge) const;
  int EdgeGetSingleEdgeVertices(Tag edge, std::vector<Tag>& vertices) const;
  int EdgeGetBranchOrEndVertices(Tag edge, std::vector<Tag>& vertices) const;
  // Of two shared vertices, the one at the end of `first`...
  Tag EdgesGetSharedVertex(Tag first, Tag second) const;
  // ...and the one with the smaller tag.
  Tag EdgesGetCommonVertex(Tag first, Tag second) const;
  // Replaces the list by the vertices of each edge that lie on the other.
  int EdgeGetVerticesOnEdge(Tag first, Tag second, std::vector<Tag>& vertices) const;
  // The edge's vertex that is, or coincides with, `vertex`. The index is -1 when there is none.
  Tag EdgeFindVertexCoincidentWith(Tag vertex, Tag edge, int* index = nullptr) const;
  bool EdgesShareShell(Tag first, Tag second) const;
  // Has a face on one side only.
  bool EdgeIsLaminar(Tag edge) const;
  // Begins and ends at one vertex.
  bool EdgeTypeIs3651(Tag edge) const;
  bool IsZeroLengthEdge(Tag edge, Tag* curve = nullptr) const;
  // Replaces the list by the faults found.
  bool EdgeCheck(Tag edge, std::vector<SLB_check_state>* faults = nullptr) const;

  // ==== The shape of an edge (slb_utils_edge_geometry.cpp). Tangents run with the edge.

  Tag EdgeGetCurve(Tag edge) const;
  bool EdgeGetInterval(Tag edge, SLB_interval_s& interval, Tag* curve = nullptr) const;
  bool EdgeGetLength(Tag edge, double& length) const;
  bool LinearEdgeGetLength(Tag edge, double& length) const;
  // In the direction of the curve.
  bool EdgeGetStartMidEndPoints(Tag edge, Vec& start, Vec& middle, Vec& end) const;
  bool EdgeGetMidPoint(Tag edge, Vec* point) const;
  bool EdgeEvalAtParameter(Tag edge, double parameter, Dir& tangent, Vec* position = nullptr) const;
  bool EdgeEvalAtMidParameter(Tag edge, Dir& tangent, Vec* position = nullptr) const;
  // The point must lie on the edge's curve.
  bool EdgeEvalAtPoint(Tag edge, const Vec& point, Dir& tangent) const;
  // Of an edge or a curve, on which the point must lie. `normal` is left alone where it is
  // straight.
  bool EntityTangentAtPoint(Tag entity, const Vec& point, Dir& tangent, Dir& normal) const;
  bool EdgeLocatePoint(Tag entity, const Vec& point, Dir& tangent) const;
  bool EdgeFindEndTangents(Tag edge, Dir& startTangent, Dir& endTangent, Vec* start = nullptr,
                           Vec* end = nullptr) const;
  bool EdgeTangentAtVertex(Tag edge, Tag vertex, Dir& tangent, Vec* position = nullptr) const;
  // From vertex to vertex, the way that the face's loop runs.
  bool EdgeGetChordDirectionInFace(Tag edge, Tag face, Dir& direction) const;
  // `hit` is the edge or one of its vertices.
  bool EdgeContainsVector(Tag edge, const Vec& point, Tag* hit = nullptr) const;
  // -1 on failure.
  double EdgeMaxDistanceToPlane(Tag edge, const Vec& point, const Dir& normal) const;
  // The geometry is a plane, or else the edge's own curve.
  bool EdgeLiesOnGeom(Tag edge, Tag geometry) const;
  bool BodyEdgesLieOnGeom(int version, ZELMOBody body, Tag geometry) const;
  bool EdgeIsPlanar(Tag edge, Vec* point = nullptr, Dir* normal = nullptr) const;
  bool EdgeIsLinear(Tag edge) const;
  bool EdgeIsCircular(Tag edge) const;
  // Circular, with two distinct vertices, which replace the list.
  bool EdgeIsCircularArc(Tag edge, std::vector<Tag>* vertices = nullptr) const;
  bool EdgeIsSmooth(Tag edge, double angularTolerance) const;
  bool EdgeIsImprecise(Tag edge) const;
  // 0 on failure.
  SLB_EDGE_convexity EdgeGetConvexity(Tag edge) const;
  // The height of a circular arc over the chord between two points or vertices; -1 on failure.
  double EdgeArcHeight(Tag edge, Tag firstPoint, Tag secondPoint) const;
  // 0 unless both are circular.
  double EdgesGetCentreDistance(Tag first, Tag second) const;

  // ==== Loops and fins (slb_utils_loops.cpp)

  // These three return how many the loop has.
  int LoopGetEdges(Tag loop, std::vector<Tag>* edges) const;
  int LoopGetFins(Tag loop, std::vector<Tag>* fins) const;
  int LoopGetVertices(Tag loop, std::vector<Tag>* vertices) const;
  SLB_LOOP_type LoopGetType(Tag loop) const;
  // Replaces the list by a polygon round the loop, which does not repeat its start. `extraPoints`
  // are put in on their edges.
  bool LoopGetBoundaryPoints(Tag loop, double tolerance, std::vector<Vec>& polygon,
                             const std::map<Tag, std::vector<Vec>>* extraPoints = nullptr) const;
  // Puts at most one of the extra points between each two samples: the last that belongs there.
  void CurveInsertPointsByParameter(Tag curve, std::vector<Vec>& samples,
                                    std::vector<double>& parameters,
                                    const std::vector<Vec>& extraPoints) const;

  Tag FinGetEdge(Tag fin) const;
  Tag FinGetFace(Tag fin) const;
  Tag FinGetLoop(Tag fin) const;
  Tag FinGetNextInLoop(Tag fin) const;
  Tag FinGetPreviousInLoop(Tag fin) const;
  // Whether the fin runs with its edge. The face lies on the fin's left.
  bool FinIsPositive(Tag fin) const;
  bool EdgeFinIsPositiveInFace(Tag face, Tag edge) const;
  bool IsEdgeCurveAlongFaceFin(Tag face, Tag edge) const;

  // ==== The neighbourhood of a face (slb_utils_faces.cpp). A neighbour shares an edge, and a count
  // is the list's size.

  void FaceGetEdges(Tag face, std::vector<Tag>& edges) const;
  void FaceGetVertices(Tag face, std::vector<Tag>& vertices) const;
  void FaceGetEdgesAndVertices(Tag face, std::vector<Tag>& entities) const;
  void FaceInsertEdges(Tag face, std::set<Tag>& edges) const;
  void FaceGetEdgesOfGeomClass(Tag face, EntityClass curveClass, std::vector<Tag>& edges) const;
  bool FaceGetLaminarEdges(Tag face, std::vector<Tag>& edges) const;
  bool FaceHasSingleFinEdges(Tag face, std::vector<Tag>* edges = nullptr) const;
  // Redundant topology separates equal geometry. Replaces the list.
  void FaceGetNonRedundantVertices(Tag face, std::vector<Tag>& vertices) const;
  bool FaceHasRedundantEdges(Tag face) const;
  // Returns how many the face has.
  int FaceGetLoops(Tag face, std::vector<Tag>* loops) const;
  bool FaceFindOuterLoop(Tag face, Tag& loop) const;
  // Those of every loop that is not a hole.
  int FaceAskOuterLoopEdges(Tag face, std::set<Tag>& edges) const;
  bool FaceAskShells(Tag face, TagPair& shells) const;
  bool FaceHasSameShellOnBothSides(Tag face) const;

  // Once for each shared edge.
  int FaceGetAdjacentFaces(Tag face, std::vector<Tag>& neighbours) const;
  // Also takes the face itself out of the set; true when anything is left.
  bool FaceGetAdjacentFaceSet(Tag face, std::set<Tag>& neighbours) const;
  // Replaces the list by the distinct neighbours.
  bool FaceGetAdjacentFacesSorted(Tag face, std::vector<Tag>& neighbours) const;
  void FaceInsertAdjacentFaces(Tag face, std::set<Tag>& neighbours) const;
  void FaceInsertFacesAtVertices(Tag face, std::set<Tag>& faces) const;
  // Replaces the list by the faces that touch it at a vertex only, and if asked its neighbours.
  int FaceGetKernelAdjacentFaces(Tag face, std::vector<Tag>& faces, bool includeNeighbours) const;
  int FaceGetSmoothNeighbours(Tag face, bool analyticOnly, std::vector<Tag>& neighbours) const;
  // Replaces the list.
  int FaceGetOuterLoopNeighbours(Tag face, std::vector<Tag>& neighbours) const;
  Tag EdgeGetOtherFace(Tag face, Tag edge) const;
  Tag FaceGetNeighbourAcrossEdge(Tag face, Tag edge) const { return EdgeGetOtherFace(face, edge); }

  // Returns how many they share.
  int FaceFindEdgesCommon(Tag first, Tag second, std::vector<Tag>& edges) const;
  Tag FacesGetCommonEdge(Tag first, Tag second) const;
  bool FacesShareEdgeSameBody(Tag first, Tag second) const;
  // Only the first common edge is tested.
  bool FacesShareSmoothEdge(Tag first, Tag second) const;
  // Replaces the list, in tag order.
  int FacesGetCommonVertices(Tag first, Tag second, std::vector<Tag>& vertices) const;
  Tag FacesGetCommonVertex(Tag first, Tag second) const;
  bool FacesShareNonRedundantVertex(Tag first, Tag second) const;
  // Replaces the list by the distinct neighbours outside the set.
  int FacesGetAdjacentFaces(const std::vector<Tag>& faces, std::vector<Tag>& neighbours) const;
  // Those that are neighbours of every one, in tag order.
  void FacesGetCommonNeighbours(const std::vector<Tag>& faces, std::vector<Tag>& neighbours) const;
  // Those of the set that have a neighbour outside it, and those that have not.
  void FacesGetBoundaryFaces(const std::vector<Tag>& faces, std::vector<Tag>& boundary) const;
  void FacesGetInteriorFaces(const std::vector<Tag>& faces, std::vector<Tag>& interior) const;
  // Replaces both lists, in tag order. A laminar edge is on the boundary.
  void FacesGetBoundaryAndInternalEdges(const std::vector<Tag>& faces, std::vector<Tag>& boundary,
                                        std::vector<Tag>& internal) const;

  // ==== The shape of a face (slb_utils_face_geometry.cpp). Normals point out of the face.

  bool FaceFindUVBox(Tag face, SLB_uvbox_s& box) const;
  void FaceGetUVBox(Tag face, double& uWidth, double& vWidth) const;
  bool FaceGetUVBoxCornerPoints(Tag face, std::vector<Vec>& points) const;
  // In u and in v. It is the face that must close, not its surface.
  std::pair<bool, bool> FaceIsPeriodic(Tag face) const;
  bool FaceFindInteriorVector(Tag face, Vec& point) const;
  // The furthest point along `first`; the other directions break ties.
  bool FaceFindExtreme(Tag face, const Dir& first, const Dir& second, const Dir& third,
                       Vec& point) const;
  // `hit` is the face or one of its edges or vertices.
  bool FaceContainsVector(Tag face, const Vec& point, Tag* hit = nullptr) const;
  void FaceEvalNormalAtUVCentre(Tag face, Vec& point, Dir& normal) const;
  // The point must lie on the face's surface.
  bool FaceEvalWithNormal(Tag face, const Vec& point, const FacePointQuery& query) const;
  // In spite of its name, the normal: of a face or surface as placed, at a placed point.
  Dir FaceGetCurvature(Tag entity, const Vec& point, const Xform& placement) const;
  // Drops the point onto the face's surface.
  bool FaceParameteriseVector(Tag face, const Vec& point, Vec* onSurface) const;
  bool FaceGetArea(Tag face, double& area) const;
  // True when every entry could be measured.
  bool FacesGetAreas(const std::vector<Tag>& faces, std::vector<double>& areas) const;
  // The angle and the point half way between two points of a cylindrical face.
  bool FaceAngleOnCylinder(Tag face, const Vec& first, const Vec& second, double& angle) const;
  bool FaceMidPointOnCylinder(Tag face, const Vec& first, const Vec& second, Vec& point) const;
  // Replaces the lists by the faces and the kind of each detail, such as a hole, that it finds.
  bool BodyIdentifyDetails(Tag body, const std::vector<SLB_detail_kind>& wanted,
                           const SLB_BODY_identify_details_o_s& options,
                           std::vector<std::vector<Tag>>& faceSets,
                           std::vector<SLB_detail_kind>& kinds) const;
  // The caller releases `details` with FaceClassifyDetailsFree.
  bool FaceClassifyDetails(const std::vector<std::vector<Tag>>& faceSets,
                           const std::vector<SLB_detail_kind>& kinds,
                           const SLB_FACE_classify_details_o_s& options,
                           SLB_FACE_classify_details_r_s& details) const;

  // ==== Editing topology (slb_utils_edits.cpp)
  // From here on, a member that fails may have done some of its work: call it under a mark.

  // A labelled curve is kept, with its label, in the edge's body.
  bool TopolDetachGeom(Tag topology) const;
  SLB_error TopolDeleteRedundant(const std::vector<Tag>& topology,
                                 SLB_TOPOL_track_r_s* tracking) const;
  bool VertexAttachPoint(Tag vertex, Tag point) const;
  // Refuses a zero-length edge.
  bool EdgeAttachCurve(Tag edge, Tag curve) const;
  // Deletes the old circle, and reverses the edge if that is needed to give it this sense.
  bool EdgeReplaceCircle(Tag edge, Tag circle, int sense) const;
  // Makes an edge without a curve a zero-length edge on `curve`. The null body is the edge's own.
  bool EdgeAttachZeroLengthCurve(Tag edge, Tag curve, ZELMOBody body = {}) const;
  // Makes a zero-length edge an ordinary one again.
  bool ZeroLengthEdgeAttachCurve(Tag edge, bool aligned) const;
  // `bodies` is replaced by those that are left, the original first.
  bool FaceDeleteFromSheet(const std::vector<Tag>& faces, bool allowDisjoint,
                           std::vector<Tag>* bodies = nullptr) const;
  bool LoopDeleteFromSheetBody(const std::vector<Tag>& loops) const;
  // A list is replaced only when there is something to put in it.
  bool FaceSplitAtParam(Tag face, double parameter, SLB_param_direction direction,
                        std::vector<Tag>* newFaces, std::vector<Tag>* newEdges) const;
  // Each appends wire bodies, and may answer kSectionFailed.
  SLB_error BodiesMakeSectionWithSurfaces(const std::vector<ZELMOBody>& bodies,
                                          const std::vector<Tag>& surfaces,
                                          std::vector<ZELMOBody>& sections,
                                          SLB_TOPOL_track_r_s* tracking = nullptr) const;
  SLB_error FacesMakeSectionWithSurfaces(const std::vector<Tag>& faces,
                                         const std::vector<Tag>& surfaces,
                                         std::vector<ZELMOBody>& sections,
                                         SLB_TOPOL_track_r_s* tracking = nullptr) const;
  // Fuses each pair of coincident entities.
  bool BodyKnit(Tag body, const std::vector<TagPair>& pairs) const;
  // Replaces the list by the connected pieces.
  bool BodyDisjoin(Tag body, std::vector<Tag>& pieces) const;

  // ==== Making wires (slb_utils_wires.cpp). `edges` is replaced by the edge of each curve.

  // The kernel's call alone: the intervals are in its parameters, and labels are not looked after.
  Tag CurvesMakeWireBody(const std::vector<Tag>& curves,
                         const std::vector<SLB_interval_s>& intervals, bool generalTopology,
                         std::vector<Tag>* edges = nullptr) const;
  // Keeps labels and offset groups. Refuses an offset curve whose base is not in the list.
  Tag CurvesMakeLabelledWireBody(const std::vector<Tag>& curves,
                                 const std::vector<SLB_interval_s>& intervals, bool generalTopology,
                                 std::vector<Tag>* edges = nullptr) const;
  // Also takes stretches of no length, whose ends `connections` says how to join.
  Tag CurvesMakeConnectedWireBody(int version, const std::vector<Tag>& curves,
                                  const std::vector<SLB_interval_s>& intervals,
                                  bool generalTopology,
                                  const CurveConnections* connections = nullptr,
                                  std::vector<Tag>* edges = nullptr) const;
  // An edge at one point of the curve, in `body` or else in a new one.
  Tag CurveMakeZeroLengthEdge(int version, Tag curve, const SLB_interval_s& interval,
                              ZELMOBody body = {}) const;

  // ==== Taking edges out (slb_utils_edge_removal.cpp). The edges must all lie in one body.

  bool EdgeDelete(const std::vector<Tag>& edges) const;
  // These three keep the body's type, and may answer kEditRefused. The first leaves a gap, the
  // second extends the neighbours to close it, and the third bridges it with a straight edge.
  SLB_error EdgeDeleteWireframe(const std::vector<Tag>& edges) const;
  SLB_error EdgesDeleteAndMerge(int version, const std::vector<Tag>& edges,
                                SLB_TOPOL_track_r_s* tracking = nullptr) const;
  SLB_error EdgesReplaceByLines(const std::vector<Tag>& edges,
                                SLB_TOPOL_track_r_s* tracking = nullptr) const;
  // A vertex without edges.
  bool VertexDeleteAcorn(Tag vertex) const;
  // In the rest, a body that is split off gets copies of the groups that span both. Copies that
  // carry an attribute of `definition` are deleted again.
  //
  // Gives the edge a vertex of its own.
  bool VertexRemoveEdge(int version, Tag vertex, Tag edge, Tag definition,
                        Tag* newVertex = nullptr) const;
  // Keeps the edges in `body`, by default the vertex's. `knit` makes their new vertices one.
  bool VertexRemoveEdges(int version, Tag vertex, const std::vector<Tag>& edges, Tag definition,
                         ZELMOBody body, bool knit, std::vector<Tag>* newVertices = nullptr) const;
  // Replaces the lists. `splits` pairs each vertex that was split with a vertex that came of it.
  bool EdgesRemoveToBodies(int version, const std::vector<Tag>& edges, bool allowDisjoint,
                           std::vector<ZELMOBody>& removed, std::vector<ZELMOBody>& remaining,
                           std::vector<TagPair>& splits, Tag definition) const;

  // ==== Comparing bodies, for diagnostics (body_comparison.cpp)

  // A fault pairs an entity of `first` with one of `second`, or with the null tag if it has no
  // partner.
  bool DebugBodyCompare(int version, ZELMOBody first, ZELMOBody second,
                        const BodyCompareOptions& options = {},
                        std::vector<TagPair>* faults = nullptr) const;
  // Judges the differences that the kernel's comparison found, and appends the real ones.
  static BodyVerdict BodyCheckFaultsAnalyse(const SLB_DEBUG_BODY_compare_r_s& comparison,
                                            const SLB_DEBUG_BODY_compare_o_s& options,
                                            double tolerance, std::vector<TagPair>* faults);

 private:
  mutable std::unique_ptr<SLBUtilsState> state_;
};

// Whether the plane of `second` has its origin on or in front of the planar face `first`.
bool IsPlanarFaceOnPositiveSide(Tag first, Tag second);

// Turns `direction` by the transform, if there is one, and describes it.
std::string FormatDirectionTextInPlace(Dir& direction, const Xform* transform);

// Appends an array that the kernel allocated to `values`, if given, and frees it.
void AppendKernelIntArray(int count, int* array, std::vector<int>* values);
