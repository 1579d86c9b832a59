// A wrap cut's flattened space: one link for each bend it crosses, one single-plate star for each
// plate beyond the base, copies of entities in flattened space, and the behaviour set.

#include "solver/constructions/solver_wrap_cut.h"

#include <cmath>

#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate2.h"
#include "solver/constructions/plate_star_link.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// An entry of the plate tree: the parent plate, the child plate and the connector between them.
enum TreeField { kParent = 0, kChild = 1, kConnector = 2, kTreeFields = 3 };

const std::string kBehaviourLabel = "wrap cut behavior - ";

}  // namespace

// ---- The star of one plate

SinglePlateStar::SinglePlateStar(Solver* solver, SolverWrapCut* owner, Tag plate)
    : Star(solver), owner_(owner), plate_(plate) {}

SinglePlateStar::~SinglePlateStar() {
  delete element_;
  delete centre_;
}

// The element maps the plate from its real place into the flat pattern: back about the bend axis
// by the bend angle, then one neutral arc along the parent's span, then the parent's own map.
void SinglePlateStar::Build() {
  const PlateStarLink* link = owner_->GetPlateStarLink(plate_);
  if (!link || !link->GetConnector() || !link->GetConnector()->GetPoint()) return;
  Vec origin;
  link->GetConnector()->GetPoint()->GetLocation(origin, true);
  const double angle = link->GetBendAngle();
  Rot back;
  back.SetAxisSinCos(link->GetAxisDirection(), std::sin(-angle), std::cos(-angle));
  Xform flattening(back,
                   origin - back * origin +
                       link->GetNeutralArcLength() * Vec(link->GetParentFrame().spanDirection));
  if (link->GetParentPlate() != owner_->GetBasePlate()) {
    const SinglePlateStar* parent = owner_->GetSinglePlateStar(link->GetParentPlate());
    if (parent && parent->GetElement() && parent->GetElement()->GetRTNode()) {
      flattening = parent->GetElement()->GetRTNode()->GetInitialXform() * flattening;
    }
  }
  const PlateStarLink::Frame& child = link->GetChildFrame();
  const PlateStarLink::Frame& flattened = link->GetFlattenedChildFrame();
  centre_ = new StarElement(this, nullptr, dynamic_cast<GLine*>(child.axisLine),
                            dynamic_cast<GLine*>(child.normalLine));
  element_ = new StarElement(this, &flattening, dynamic_cast<GLine*>(flattened.axisLine),
                             dynamic_cast<GLine*>(flattened.normalLine));
}

GeometryBase* SinglePlateStar::AddFlattenedCopy(Tag entity, GeometryBase* node) {
  if (!element_ || !element_->GetRTNode() || !node) return nullptr;
  const Xform placement = element_->GetRTNode()->GetInitialXform();
  Geometry* copy =
      Geometry::Create(solver_->GetDimSys(), {entity, nullptr}, &placement,
                       {.faceOrientation = solver_->UseFaceNormalForPlanarFace(entity)});
  if (!copy) return nullptr;
  copy->SetInfoString("geom copy in flattened space");
  copy->AddToGaltor();
  flattenedCopies_.push_back(copy);
  element_->AddGeometry(copy, ReferenceBehaviourModelling, node);
  return copy;
}

// ---- Life of the wrap cut

SolverWrapCut::SolverWrapCut(Interaction* interaction, Solver* solver, WrapCut* wrapCut,
                             const std::vector<Tag>& connectors)
    : interaction_(interaction),
      solver_(solver),
      wrapCut_(wrapCut),
      operationNeutralFactorConnectors_(connectors.begin(), connectors.end()) {}

SolverWrapCut::~SolverWrapCut() {
  for (auto& [plate, star] : singlePlateStars_) delete star;
  for (auto& [plate, link] : links_) delete link;
}

SolverWrapCut* SolverWrapCut::CreateSolverWrapCut(WrapCut* wrapCut,
                                                  const std::vector<Tag>& connectors,
                                                  Solver* solver, Interaction* interaction,
                                                  ResultType& result) {
  auto* made = new SolverWrapCut(interaction, solver, wrapCut, connectors);
  result = ResultTypeOk;
  made->Build(result);
  if (result == ResultTypeOk) return made;
  delete made;
  return nullptr;
}

void SolverWrapCut::Build(ResultType& result) {
  std::vector<std::vector<Tag>> tree;
  wrapCut_->GetPlatePlateConnectorTree(tree);
  std::erase_if(tree, [](const std::vector<Tag>& entry) { return entry.size() < kTreeFields; });
  if (!tree.empty()) basePlate_ = tree.front()[kParent];
  if (!behaviourSet_) {
    behaviourSet_ = Set::Create(solver_->GetDimSys(), /*addNow=*/true);
    MakeBehaviourAxisPlane(tree);
  }
  for (const std::vector<Tag>& entry : tree) {
    auto* link = new PlateStarLink(this, entry[kChild], entry[kParent]);
    link->MeasureBend(this, result);
    if (result == ResultTypeOk) link->Build(result);
    if (result != ResultTypeOk) {
      delete link;
      break;
    }
    delete links_[entry[kChild]];
    links_[entry[kChild]] = link;
    auto* star = new SinglePlateStar(solver_, this, entry[kChild]);
    delete singlePlateStars_[entry[kChild]];
    singlePlateStars_[entry[kChild]] = star;
    star->Build();
    AddBehaviourAxis(link);
  }
  AddFlattenedCutFaces();
  AddCutFaceBehaviourCopies();
}

// ---- The behaviour set

void SolverWrapCut::AddToBehaviourSet(GeometryBase* copy) {
  behaviourSet_->AddGeometry(copy);
  behaviourCopies_.push_back(copy);
}

void SolverWrapCut::MakeBehaviourAxisPlane(const std::vector<std::vector<Tag>>& tree) {
  Plate* plate = solver_->FindPlate(basePlate_);
  if (!plate || tree.empty()) return;
  GeometryBase* axisPlane = plate->GetAxisPlane(tree.front()[kConnector]);
  GeometryBase* copy = nullptr;
  if (!axisPlane || !solver_->ConstructGeometryCopy(axisPlane, copy, nullptr) || !copy) return;
  copy->SetInfoString(kBehaviourLabel);
  AddToBehaviourSet(copy);
  behaviourAxisPlane_ = copy;
  if (TypedBond* bond =
          TypedBond::Create(solver_->GetDimSys(), DimSysDTypeCoincident, {axisPlane, copy}, 0.0)) {
    bond->SetInfoString(kBehaviourLabel);
    solver_->AddBondToGLR(bond);
  }
}

// A connector met again keeps the axis made for it first.
void SolverWrapCut::AddBehaviourAxis(PlateStarLink* link) {
  const Tag connector = link->GetConnector()->GetConnectorTag();
  if (connectorBehaviourAxes_.contains(connector)) return;
  GeometryBase* flattenedAxis = link->GetFlattenedParentFrame().axisLine;
  GeometryBase* copy = nullptr;
  if (!flattenedAxis || !solver_->ConstructGeometryCopy(flattenedAxis, copy, nullptr) || !copy) {
    return;
  }
  AddToBehaviourSet(copy);
  connectorBehaviourAxes_[connector] = copy;
  connectorFlattenedAxes_[connector] = flattenedAxis;
}

void SolverWrapCut::AddFlattenedCutFaces() {
  std::vector<Tag> faces;
  wrapCut_->GetCutFaces(faces);
  for (Tag face : faces) {
    GetOrMakeGeometryForSLBEntityInFlattenedSpace(face, solver_->FindGeometry({face, nullptr}));
  }
}

void SolverWrapCut::AddCutFaceBehaviourCopies() {
  std::vector<Tag> faces;
  wrapCut_->GetCutFaces(faces);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (Tag face : faces) {
    if (cutFaceBehaviourCopies_.contains(face) || !interaction_->FaceIsThicknessFace(face) ||
        !(kernel.IsPlanarFace(face) || kernel.GetGeometricClass(face) == EntityClass::kCylinder)) {
      continue;
    }
    const auto flattened = flattenedGeometry_.find(face);
    GeometryBase* copy = nullptr;
    if (flattened == flattenedGeometry_.end() || !flattened->second ||
        !solver_->ConstructGeometryCopy(flattened->second, copy, nullptr) || !copy) {
      continue;
    }
    copy->SetInfoString(kBehaviourLabel);
    AddToBehaviourSet(copy);
    cutFaceBehaviourCopies_[face] = copy;
  }
}

// ---- Flattened geometry

Tag SolverWrapCut::GetPlateOfEntity(Tag entity) const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const auto plateOfThicknessFace = [&](Tag face) {
    return kernel.IsFace(face) && interaction_->FaceIsThicknessFace(face)
               ? interaction_->FaceGetPlate(face)
               : kNullTag;
  };
  if (const Tag plate = plateOfThicknessFace(entity)) return plate;
  EquivalenceClass* equivalenceClass = nullptr;
  if (!interaction_->IsEntityReferencedAsEquivalenceClassHead(entity, &equivalenceClass) ||
      !equivalenceClass) {
    return kNullTag;
  }
  std::vector<RefDefPair> pairs;
  equivalenceClass->GetAllReferences(pairs, /*includeHeadReferences=*/true);
  return pairs.empty() ? kNullTag : plateOfThicknessFace(pairs.front().entity);
}

GeometryBase* SolverWrapCut::GetOrMakeGeometryForSLBEntityInFlattenedSpace(Tag entity,
                                                                           GeometryBase* node) {
  if (const auto found = flattenedGeometry_.find(entity); found != flattenedGeometry_.end()) {
    return found->second;
  }
  GeometryBase* answer = nullptr;
  const Tag plate = GetPlateOfEntity(entity);
  if (plate && plate == basePlate_) {
    answer = node;
  } else if (SinglePlateStar* star = plate ? GetSinglePlateStar(plate) : nullptr) {
    answer = star->AddFlattenedCopy(entity, node);
  }
  flattenedGeometry_[entity] = answer;
  return answer;
}

bool SolverWrapCut::GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceNode,
                                                      GeometryBase*& copy) {
  const auto found = cutFaceBehaviourCopies_.find(face);
  if (found == cutFaceBehaviourCopies_.end()) return false;
  copy = found->second;
  faceNode = solver_->FindGeometry({face, nullptr});
  return faceNode && copy;
}

bool SolverWrapCut::GetBehaviourSetAxisAndCopyForConnector(Tag connector,
                                                           GeometryBase*& behaviourAxis,
                                                           GeometryBase*& flattenedAxis) const {
  const auto found = connectorBehaviourAxes_.find(connector);
  if (found == connectorBehaviourAxes_.end()) return false;
  behaviourAxis = found->second;
  const auto flattened = connectorFlattenedAxes_.find(connector);
  flattenedAxis = flattened == connectorFlattenedAxes_.end() ? nullptr : flattened->second;
  return true;
}

PlateStarLink* SolverWrapCut::GetPlateStarLink(Tag childPlate) const {
  const auto found = links_.find(childPlate);
  return found == links_.end() ? nullptr : found->second;
}

SinglePlateStar* SolverWrapCut::GetSinglePlateStar(Tag plate) const {
  const auto found = singlePlateStars_.find(plate);
  return found == singlePlateStars_.end() ? nullptr : found->second;
}

void SolverWrapCut::TestGetBasePlateAndSupportingConnectorForBehaviour(Plate2*& basePlate,
                                                                       Tag& connector) const {
  basePlate = dynamic_cast<Plate2*>(solver_->FindPlate(basePlate_));
  std::vector<std::vector<Tag>> tree;
  wrapCut_->GetPlatePlateConnectorTree(tree);
  connector =
      !tree.empty() && tree.front().size() >= kTreeFields ? tree.front()[kConnector] : kNullTag;
}

}  // namespace ZELMOUNIT017
