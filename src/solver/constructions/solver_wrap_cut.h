#pragma once

// A wrap cut in the solver: a cut laid out on the flat pattern of a sheet-metal body, through
// several plates joined by bends. It builds the flattened space of the cut: the base plate stays
// where it is; every other plate gets a single-plate star whose element maps the plate from its
// real place to its place in the flat pattern, and one link per bend keeps that map true to the
// bend's neutral-layer length as the solve changes the bend. Geometry of the cut's plates can then
// be copied into flattened space, each copy following the node it was made from.
//
// Beside it the wrap cut keeps a behaviour set: one rigid set holding copies of the base plate's
// axis plane, of each bend axis in flattened space and of the cut's thickness faces there, by
// which the sheet-metal rules decide whether the cut moves rigidly with its connectors.

#include <list>
#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Interaction;
class Plate2;
class PlateStarLink;
class SolverWrapCut;
class WrapCut;

// The star of one plate of a wrap cut: its element maps the plate into flattened space.
class SinglePlateStar final : public Star {
 public:
  SinglePlateStar(Solver* solver, SolverWrapCut* owner, Tag plate);
  ~SinglePlateStar() override;

  StarElement* GetStarCentre() const override { return centre_; }
  StarElement* GetElement() const { return element_; }
  Tag GetPlateTag() const { return plate_; }
  const std::list<GeometryBase*>& GetFlattenedCopies() const { return flattenedCopies_; }

  // Places the star from the plate's link.
  void Build();
  GeometryBase* AddFlattenedCopy(Tag entity, GeometryBase* node);

 private:
  SolverWrapCut* owner_;
  Tag plate_;
  std::list<GeometryBase*> flattenedCopies_;
  StarElement* centre_ = nullptr;
  StarElement* element_ = nullptr;
};

class SolverWrapCut {
 public:
  // Null, with `result` set, when a bend of the cut cannot be measured; what was already handed to
  // the solver stays there.
  static SolverWrapCut* CreateSolverWrapCut(WrapCut* wrapCut, const std::vector<Tag>& connectors,
                                            Solver* solver, Interaction* interaction,
                                            ResultType& result);
  virtual ~SolverWrapCut();
  SolverWrapCut(const SolverWrapCut&) = delete;
  SolverWrapCut& operator=(const SolverWrapCut&) = delete;

  virtual bool IsValid() const { return true; }

  // The entity's node in flattened space: the node itself on the base plate, a copy that follows
  // it on another plate of the cut, null elsewhere. Each entity is answered once and remembered.
  GeometryBase* GetOrMakeGeometryForSLBEntityInFlattenedSpace(Tag entity, GeometryBase* node);
  // The cut face's node and its copy in the behaviour set.
  bool GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceNode, GeometryBase*& copy);
  // The connector's bend axis in the behaviour set, and the flattened axis it was copied from.
  bool GetBehaviourSetAxisAndCopyForConnector(Tag connector, GeometryBase*& behaviourAxis,
                                              GeometryBase*& flattenedAxis) const;
  PlateStarLink* GetPlateStarLink(Tag childPlate) const;
  SinglePlateStar* GetSinglePlateStar(Tag plate) const;

  Interaction* GetInteraction() const { return interaction_; }
  Solver* GetSolver() const { return solver_; }
  WrapCut* GetWrapCut() const { return wrapCut_; }
  Tag GetBasePlate() const { return basePlate_; }
  bool HasOperationNeutralFactor(Tag connector) const {
    return operationNeutralFactorConnectors_.contains(connector);
  }

  void TestGetBasePlateAndSupportingConnectorForBehaviour(Plate2*& basePlate, Tag& connector) const;
  GeometryBase* TestGetBehaviourAxisPlaneCopyGeom() const { return behaviourAxisPlane_; }
  Set* TestGetBehaviourSet() const { return behaviourSet_; }

 private:
  SolverWrapCut(Interaction* interaction, Solver* solver, WrapCut* wrapCut,
                const std::vector<Tag>& connectors);

  void Build(ResultType& result);
  void MakeBehaviourAxisPlane(const std::vector<std::vector<Tag>>& tree);
  void AddBehaviourAxis(PlateStarLink* link);
  void AddFlattenedCutFaces();
  void AddCutFaceBehaviourCopies();
  void AddToBehaviourSet(GeometryBase* copy);
  Tag GetPlateOfEntity(Tag entity) const;

  Interaction* interaction_;
  Solver* solver_;
  WrapCut* wrapCut_;
  std::set<Tag> operationNeutralFactorConnectors_;
  Tag basePlate_ = kNullTag;
  std::map<Tag, SinglePlateStar*> singlePlateStars_;
  std::map<Tag, PlateStarLink*> links_;
  std::map<Tag, GeometryBase*> flattenedGeometry_;
  std::vector<GeometryBase*> behaviourCopies_;
  Set* behaviourSet_ = nullptr;
  std::map<Tag, GeometryBase*> cutFaceBehaviourCopies_;
  std::map<Tag, GeometryBase*> connectorBehaviourAxes_;
  std::map<Tag, GeometryBase*> connectorFlattenedAxes_;
  GeometryBase* behaviourAxisPlane_ = nullptr;
};

}  // namespace ZELMOUNIT017
