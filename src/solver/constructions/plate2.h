#pragma once

// The plate that the solver builds for configure algorithm 2. That algorithm does not hand the
// plate lists of rigid and changing faces: the dimension system's configure asks node by node for
// supports and decides face by face. So this plate builds up front everything it may need (the
// layer rigid groups, a copy of every thickness face in the plate's rigid set, the bonds that keep
// thickness faces standing on the plate, heal planes, orientation lines of the contour flanges it
// belongs to, and its part of each connector) and answers the supports of the nodes it made by
// passing them to configure.

#include <map>
#include <set>
#include <utility>

#include "foundation/ordering.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"
#include "solver/constructions/plate.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class Geometry;
class GLine;
class Reference;

class Plate2 final : public Plate {
 public:
  using LinePair = std::pair<GLine*, GLine*>;

  // Null when allocation fails.
  static Plate2* CreatePlate2(Tag plate, Solver* solver);
  ~Plate2() override;

  bool AddSupports(GNode* node) override;
  bool MakeLayerRigidGroups(Interaction* interaction) override;
  bool AddThicknessFace(Interaction* interaction, Tag face) override;
  // The found data is not used.
  bool BuildWithFoundData(Interaction* interaction, ConfigureFoundData* foundData) override;
  bool Build(Interaction* interaction) override;
  void AddRigidFace(Interaction* interaction, Tag face) override;
  void AddConnectorConstruction(Interaction* interaction, Connector* connector) override;
  bool GetThicknessFaceGeometry(Tag face, GeometryBase*& geometry) override;
  bool GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceGeometry,
                                         GeometryBase*& copy) override;

  // The copy of a thickness face, which moves with the plate; null for another face.
  GeometryBase* GetThicknessFaceCopy(Tag face) const;
  // The base-edge line and the normal line made for the contour flange; `lines` is left as it was
  // when there are none.
  void GetContourFlangeOrientationLines(ContourFlange* flange, LinePair& lines) const;
  void AddHealPlanes(Interaction* interaction);
  void AddHealPlane(Reference* healPlane);

 private:
  Plate2(Tag plate, Solver* solver) : Plate(plate, solver) {}

  // The face's node, made when missing and added to the solver.
  Geometry* AddFaceNode(Tag face, bool acceptAnyClass);
  void AddBond(DimSysDType type, GeometryBase* first, GeometryBase* second);
  bool MakeCurvedThicknessEditGroups(Interaction* interaction);
  bool MakeChangingRadiusGroup(Interaction* interaction);
  bool AddBorderFaces(Interaction* interaction);
  bool AddContourFlangeOrientationLines(Interaction* interaction);
  void AddOrientationLines(ContourFlange* flange, int column);
  bool BaseFaceNormal(ContourFlange* flange, Dir& normal) const;
  bool AddThicknessFaceToPlanarPlate(Tag face);
  bool AddCurvedThicknessFace(Tag face, EntityClass surface);
  bool AddThicknessFaceToCylindricalPlate(Tag face);
  bool MakeThicknessFaceCopy(Tag face);
  GeometryBase* MakeThicknessCircle(Tag face);
  bool ContourFlangeColumnTakesFaceDirection(Tag face) const;

  std::map<GeometryBase*, Tag, NodePtrLessThan> copyFaces_;
  std::map<Tag, GeometryBase*> faceCopies_;
  std::map<Tag, GeometryBase*> faceConstructions_;
  TaggedSet<Reference> healPlanesDone_;
  std::map<ContourFlange*, LinePair, TaggedEntityPtrLessThan> contourFlangeLines_;
};

}  // namespace ZELMOUNIT017
