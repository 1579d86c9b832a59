#pragma once

#include <memory>
#include <optional>
#include <set>

#include "foundation/curve_data.h"
#include "foundation/ref_def_pair.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/user_curve_data.h"

namespace ZELMOUNIT017 {

struct DimSysBsSurfaceData;

// What a node is to say in place of the kernel. Whatever is absent is still read from there.
struct SubstituteGeomProperties {
  struct OffsetCurve {
    double distance = 0.0;
    OffsetCurveSide side = OffsetCurveSideLeft;
  };

  void Reset() { *this = {}; }
  void SetCylinder(const Dir& newAxis, const Vec& newLocation, double newRadius);
  void SetOffsetCurveData(double distance, OffsetCurveSide side) {
    offsetCurve = OffsetCurve{distance, side};
  }

  std::optional<EntityClass> entityClass;
  std::optional<Vec> location;
  std::optional<Dir> direction;
  std::optional<Dir> axis;
  std::optional<Dir> normal;  // Counts only where the kernel has a plane.
  std::optional<double> radius;
  std::optional<double> minorRadius;
  std::optional<ConicDataUnit> conic;
  std::optional<double> conicRho;  // Counts only without `conic`.
  std::optional<BcurveData> bcurve;
  std::optional<OffsetCurve> offsetCurve;
  Xform transform;  // For whoever made the record: the node does not read it.
};

struct GeometryOptions {
  // The normal of a planar face points out of the face, whichever way its surface runs.
  bool faceOrientation = false;
  // Free-form surfaces are accepted too.
  bool allowFrustumClasses = false;
  // Is copied. With one, any entity is accepted.
  const SubstituteGeomProperties* substitute = nullptr;
  // For an offset curve: the node of the curve that it is offset from.
  GeometryBase* offsetBase = nullptr;
};

// The node of a kernel entity in one instance: a face, an edge, a vertex or a bare geometry. It
// keeps no shape, but reads the kernel whenever it is asked.
//
// The solver takes no conics and no offset curves: their nodes can be made and questioned, but
// AddToGaltor answers false.
class Geometry : public GeometryBase {
 public:
  // Null for an entity whose class is not accepted. The instance only names the node: it is the
  // transform that places it.
  static Geometry* Create(DimSys* dimSys, const RefDefPair& entity,
                          const Xform* transform = nullptr, const GeometryOptions& options = {});

  // ---- Which entities can become nodes

  // Whether the entity, or the geometry attached to it, is of a class that the solver takes as it
  // is. If not, the outputs are kNone and the null tag.
  static bool FindConstrainableGeomClassFromEntity(Tag entity, EntityClass* entityClass = nullptr,
                                                   Tag* geometry = nullptr);
  // The same, with the free-form surfaces.
  static bool GetValidFrustumGeomClassFromEntity(Tag entity, EntityClass* entityClass = nullptr,
                                                 Tag* geometry = nullptr);
  // The free-form classes, which the solver takes through its evaluators.
  static bool HasSupportedSurfaceClass(Tag entity);
  // A curve other than a line or a circle, unless it is labelled as a conic or an offset.
  static bool IsGeneralCurveEntity(Tag entity);
  // A surface itself, not its face.
  static bool IsAnalyticSurface(Tag entity);
  // False, with the type of a point, for a class that has no type.
  static bool EntityClassToGType(EntityClass entityClass, DimSysGType& type);

  // ---- In the solver

  bool AddToGaltor() override;
  // Hands the solver the present shape of a B-curve or a conic; all else it reads by itself.
  virtual bool UpdateInGaltor();
  bool AddSupports() override;
  bool AddDirectConditions() override;
  // An entity's supports come from its ref-def pair, so only a late geometry keeps users.
  virtual void AddUser(DimSysGNodeUser*) {}
  std::string ToString() const override;

  // ---- The entity

  const RefDefPair& GetRefDefPair() const { return entity_; }
  Tag GetEntityTag() const { return entity_.entity; }
  Instance* GetInstance() const { return entity_.instance; }
  void ReplaceEntityTag(Tag entity);
  // Takes the value's entity, and the placement of its instance.
  void ReplaceGeometryData(const GeometryData& data) override;

  // The entities that share the node, its own among them.
  const std::set<Tag>& GetEquivalentEntityTags() const { return equivalentEntities_; }
  void AddEquivalentEntityTag(Tag entity) { equivalentEntities_.insert(entity); }
  bool RemoveEquivalentEntityTag(Tag entity) { return equivalentEntities_.erase(entity) != 0; }

  // ---- Which kernel geometry is read

  // The one set here, else that of the alternative, else the entity's own.
  Tag GetFrustumGeomTag() const override;
  void SetFrustumGeomTag(Tag geometry) { frustumGeometry_ = geometry; }
  // Anything but a face, edge or vertex with an acceptable geometry clears the alternative.
  void SetAltFEVTag(Tag topology);
  Tag GetAltGeomTag() const;
  virtual Tag GetGeomTag() const;

  // ---- The shape

  bool GetGType(DimSysGType& type) const override;
  // That of a straight edge is its middle. Cones and tori have none: ask for their data.
  bool GetLocation(Vec& location, bool inModelSpace) const override;
  bool GetDirection(Dir& direction, bool inModelSpace) const override;
  bool GetNormal(Dir& normal, bool inModelSpace) const override;
  bool GetAxis(Dir& axis, bool inModelSpace) const override;
  bool GetRadius(double& radius) const override;
  bool GetMinorRadius(double& radius) const override;
  bool GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                   bool inModelSpace) const override;
  bool GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                      double& minorRadius, bool inModelSpace) const override;
  bool GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                    bool inModelSpace) const override;
  bool GetOffsetCurveData(GeometryBase** base, double* distance = nullptr,
                          OffsetCurveSide* side = nullptr,
                          EntityClass* baseClass = nullptr) const override;
  // With user curve data, these two add nodes for the defining points that lack one.
  bool GetBcurveData(DimSysBcurveData& curve, bool inModelSpace) const override;
  bool GetConicData(DimSysConicData& conic, bool inModelSpace) const override;
  // For B-curves and conics. Leaves `v` alone.
  bool GetParameterForPosition(const Vec& position, double& u, double& v) const override;

  // From now on the location of a planar face is the middle of its parameter box, as it is when
  // the location is next asked.
  void RequestFaceCentreLocation() { locationMode_ = LocationMode::kCentreRequested; }
  void SetConicRho(double rho);
  // Where the node starts in the solver, in its own frame, in place of the kernel's location.
  void SetStartLocation(const Vec& location);
  const SubstituteGeomProperties* GetSubstituteProperties() const { return substitute_.get(); }

  const DimSysUserCurveData* GetUserCurveData() const { return userCurveData_.get(); }
  DimSysUserCurveData* GetUserCurveData() { return userCurveData_.get(); }
  void SetUserCurveData(const DimSysUserCurveData& data);
  bool HasControlPoints() const;
  bool HasInterpolationPoints() const;

 protected:
  explicit Geometry(DimSys* dimSys, const RefDefPair& entity = {}, const Xform* transform = nullptr,
                    const GeometryOptions& options = {});

  // Leaves the equivalent entities alone.
  void BindEntity(Tag entity) { entity_.entity = entity; }

 private:
  enum class LocationMode { kOrdinary, kCentreRequested, kCentreCached };

  bool UsesOwnGeometry() const { return frustumGeometry_ == kNullTag && alternative_ == kNullTag; }
  const SubstituteGeomProperties& Substitute() const;

  void* AddByKind();
  void ResolveFaceCentre() const;
  bool FindConicShape(std::vector<Vec>& points, double& rho) const;
  // In model space.
  bool FillBsSurfaceData(DimSysBsSurfaceData& surface) const;
  void ConvertBcurveData(const BcurveData& source, bool inModelSpace,
                         DimSysBcurveData& curve) const;
  void AttachPointNodes(DimSysBcurveData& curve) const;
  void CompleteDerivatives(const BcurveData& source, DimSysBcurveData& curve) const;

  RefDefPair entity_;
  Tag frustumGeometry_ = kNullTag;
  Tag alternative_ = kNullTag;
  std::set<Tag> equivalentEntities_;
  bool faceOrientation_;
  mutable LocationMode locationMode_ = LocationMode::kOrdinary;
  mutable Vec faceCentre_;
  std::unique_ptr<SubstituteGeomProperties> substitute_;
  GeometryBase* offsetBase_;
  std::unique_ptr<DimSysUserCurveData> userCurveData_;
};

}  // namespace ZELMOUNIT017
