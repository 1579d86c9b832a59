#pragma once

#include <optional>

#include "foundation/tag.h"
#include "kernel/entity_class.h"
#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

class LoopEdgeNode;
class Set;
struct DimSysBcurveData;
struct DimSysConicData;
struct GeometryData;

// A node with a shape: that of a kernel entity, or one that exists only in the solver.
class GeometryBase : public GNode {
 public:
  bool AddToGaltor() override;
  std::string ToString() const override { return "GeometryBase"; }
  bool AddSupports() override;
  bool AddDirectConditions() override;

  // ---- The shape
  //
  // An enquiry that does not apply to the shape answers false. With `inModelSpace` positions and
  // directions are placed by the node's transform.

  virtual bool GetLocation(Vec& location, bool inModelSpace) const;
  virtual bool GetDirection(Dir& direction, bool inModelSpace) const;  // Of a line.
  virtual bool GetNormal(Dir& normal, bool inModelSpace) const;        // Of a plane.
  virtual bool GetAxis(Dir& axis, bool inModelSpace) const;            // Of anything round.
  virtual bool GetRadius(double& radius) const;
  virtual bool GetMinorRadius(double& radius) const;
  virtual bool GetConeData(Vec& position, Dir& axis, double& radius, double& halfAngle,
                           bool inModelSpace) const;
  virtual bool GetEllipseData(Vec& centre, Dir& axis, Dir& majorDirection, double& majorRadius,
                              double& minorRadius, bool inModelSpace) const;
  // The major radius is never negative.
  virtual bool GetTorusData(Vec& centre, Dir& axis, double& majorRadius, double& minorRadius,
                            bool inModelSpace) const;
  virtual bool GetOffsetCurveData(GeometryBase** base, double* distance = nullptr,
                                  OffsetCurveSide* side = nullptr,
                                  EntityClass* baseClass = nullptr) const;
  virtual bool GetBcurveData(DimSysBcurveData& curve, bool inModelSpace) const;
  virtual bool GetConicData(DimSysConicData& conic, bool inModelSpace) const;
  virtual bool GetParameterForPosition(const Vec& position, double& u, double& v) const;

  // The kernel geometry that the solver is told about; null for a node that has none.
  virtual Tag GetFrustumGeomTag() const { return kNullTag; }

  // Its direction, normal or axis, whichever it has, in model space.
  std::optional<Dir> GetAnyDirection() const;
  // These compare those directions, and are false when either node has none.
  bool IsParallel(const GeometryBase* other) const;
  bool IsPerpendicular(const GeometryBase* other) const;

  // Gives the node new defining values of the same type.
  virtual void ReplaceGeometryData(const GeometryData& data) = 0;

  // ---- Where it belongs

  // What places the node in the model; null for the identity.
  const Xform* GetXform() const { return transform_ ? &*transform_ : nullptr; }
  Vec Placed(const Vec& position, bool inModelSpace = true) const;
  Dir Placed(const Dir& direction, bool inModelSpace = true) const;

  Set* GetSet() const { return set_; }
  LoopEdgeNode* GetLoopEdge() const { return loopEdge_; }

 protected:
  // The transform is copied.
  explicit GeometryBase(DimSys* dimSys, const Xform* transform = nullptr,
                        void* galtorNode = nullptr);

  void SetXform(const Xform* transform);
  // Keeps the solver's answer to an add, and tells the user extension.
  void CompleteAdd(void* galtorNode);

 private:
  friend class LoopEdgeNode;
  friend class Set;

  void SetSet(Set* set) { set_ = set; }

  Set* set_ = nullptr;
  LoopEdgeNode* loopEdge_ = nullptr;
  std::optional<Xform> transform_;
};

}  // namespace ZELMOUNIT017
