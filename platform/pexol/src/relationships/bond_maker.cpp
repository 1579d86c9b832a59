// A desired motion stands only on geometry made here, some carried by the dragged set and some
// fixed. The set may hold nothing of use yet, and may be merged into another later.

#include "relationships/bond_maker.h"

#include "model/meaning.h"
#include "numerics/tolerances.h"

namespace PEXOL160000 {
namespace {

// The arms of a general motion, in the application's units, if the set spans nothing.
constexpr double kDefaultArm = 0.01;

std::optional<Form> HintOf(const PEXOL_ZOB_dnode_data_s& relationship) {
  for (const PEXOL_ZOB_dimension_end_s& end : relationship.ends) {
    if (end.half_space == PEXOL_GLR3_half_space::kPositive) return Form::kCoaxial;
    if (end.half_space == PEXOL_GLR3_half_space::kNegative) return Form::kRoundSpine;
  }
  return std::nullopt;
}

}  // namespace

// ---- Making ----

// Takes the node's set as the one to carry what is made, and answers a point near it.
Vec3 BondMaker::Grip(GNode& node) {
  relation_ = RelationType::kNone;
  relationship_ = nullptr;
  set_ = node.role == Role::kSet ? &node : node.set;
  if (!set_) {
    set_ = graph_.AddGNode(nullptr, Role::kSet, GType::kSet);
    set_->made = true;
    graph_.MoveToSet(node, set_);
  }
  if (set_->members.empty()) return {};
  const GeometryData newest = reader_.Read(*set_->members.rbegin()->second);
  return newest.sound ? newest.shape.origin : Vec3();
}

GNode* BondMaker::Make(GType type, const Vec3& origin, const Vec3& direction) {
  GNode* node = graph_.AddGNode(nullptr, Role::kGeometry, type);
  node->made = true;
  node->madeShape = std::make_unique<Shape>(MakeShape(type, FrameAbout(origin, direction)));
  return node;
}

GNode* BondMaker::MakeFixed(GType type, const Vec3& origin, const Vec3& direction) {
  GNode* node = Make(type, origin, direction);
  graph_.ToggleFixed(*node);
  return node;
}

GNode* BondMaker::MakeCarried(GType type, const Vec3& origin, const Vec3& direction) {
  GNode* node = Make(type, origin, direction);
  graph_.MoveToSet(*node, set_);
  return node;
}

bool BondMaker::Join(DType type, const std::vector<GNode*>& ends, const DimensionData& data) {
  if (!MeaningOf(type, ends, data)) return false;
  auto* node = graph_.AddDimension<PEXOL_d_node>(nullptr, type, ends);
  node->made = true;
  node->definition = std::make_unique<Dimension::Made>(data);
  bonds_.push_back({node, relation_, relationship_});
  return true;
}

// Joins a carried shape to a fixed copy of it.
void BondMaker::Lock(DType type, GType shape, const Vec3& origin, const Vec3& direction) {
  GNode* fixed = MakeFixed(shape, origin, direction);
  Join(type, {fixed, MakeCarried(shape, origin, direction)});
}

// The side is given, so that the distance keeps its sense if it is erased and added again.
void BondMaker::Drive(GNode* point, const Vec3& direction) {
  Join(DType::kDistance, {MakeFixed(GType::kPlane, point->madeShape->origin, direction), point},
       {.rigid = false, .sides = {1, 0}});
}

void BondMaker::TakeBack(int firstId) {
  for (int id = graph_.size() - 1; id >= firstId; --id) graph_.Erase(graph_[id]);
  std::erase_if(bonds_, [](const Bond& bond) { return bond.node->erased; });
}

// ---- Desired motions ----

void BondMaker::AddTranslation(GNode& node, const Vec3& direction) {
  const Vec3 origin = Grip(node);
  Lock(DType::kCoincident, GType::kLine, origin, direction);
  Lock(DType::kParallel, GType::kLine, origin, AnyPerpendicular(direction));
  Drive(MakeCarried(GType::kPoint, origin), direction);
}

void BondMaker::AddPlanarTranslation(GNode& node, const Vec3& normal) {
  const Frame frame = FrameAbout(Grip(node), normal);
  Lock(DType::kCoincident, GType::kPlane, frame.origin, normal);
  Lock(DType::kParallel, GType::kLine, frame.origin, frame.x);
  GNode* point = MakeCarried(GType::kPoint, frame.origin);
  Drive(point, frame.x);
  Drive(point, frame.y);
}

void BondMaker::AddRotation(GNode& node, const Vec3& position, const Vec3& direction) {
  const Vec3 near = Grip(node);
  const Frame frame = FrameAbout(near + Across(position - near, direction), direction);
  Lock(DType::kCoincident, GType::kLine, frame.origin, direction);
  GNode* plane = MakeFixed(GType::kPlane, frame.origin, direction);
  Join(DType::kCoincident, {plane, MakeCarried(GType::kPoint, frame.origin)});
  GNode* zero = MakeFixed(GType::kLine, frame.origin, frame.x);
  Join(DType::kAngle, {zero, MakeCarried(GType::kLine, frame.origin, frame.x)},
       {.rigid = false, .reference = plane});
}

// Three distances on one point, two on a second and one on a third.
void BondMaker::AddGeneralMotion(GNode& node) {
  const Frame frame{Grip(node)};
  const double arm = kDefaultArm * reader_.UnitLength();
  GNode* first = MakeCarried(GType::kPoint, frame.origin);
  for (const Vec3& direction : {frame.x, frame.y, frame.z}) Drive(first, direction);
  GNode* second = MakeCarried(GType::kPoint, frame.Point({arm, 0, 0}));
  for (const Vec3& direction : {frame.y, frame.z}) Drive(second, direction);
  Drive(MakeCarried(GType::kPoint, frame.Point({0, arm, 0})), frame.z);
}

// ---- Relationships ----

bool BondMaker::AddRelationship(const PEXOL_ZOB_dnode_data_s& relationship,
                                const std::vector<GNode*>& ends) {
  relation_ = relationship.relation_type;
  relationship_ = relationship.application_pointer;
  if (ends.size() < 2) return false;
  GNode *a = ends[0], *b = ends[1];
  switch (relation_) {
    case RelationType::kCoplanar:
      return AddCoplanar(a, b);
    case RelationType::kCoaxial:
      return Join(DType::kConcentric, {a, b});
    case RelationType::kParallel:
      return Join(DType::kParallel, {a, b});
    case RelationType::kPerpendicular:
      return Join(DType::kPerpendicular, {a, b});
    case RelationType::kCoplaxis:
      return AddCoplaxis(ends);
    case RelationType::kTangent:
      return Join(DType::kTangent, {a, b});
    case RelationType::kSymmetric:
      return Join(DType::kSymmetric, ends);
    case RelationType::kSimilar:
      return AddSimilar(a, b);
    case RelationType::kTangentAtEdge:
      return Join(DType::kTangent, {a, b}, {.alongCurve = true, .formHint = HintOf(relationship)});
    default:
      return false;
  }
}

// One of the two must give the plane. The other may be anything that can lie in it.
bool BondMaker::AddCoplanar(GNode* a, GNode* b) {
  const auto isFlat = [](const GNode* node) {
    return TypeOfPart(node->type, Part::kPlane) == GType::kPlane;
  };
  const auto partOf = [&](const GNode* node) { return isFlat(node) ? Part::kPlane : Part::kAxis; };
  return (isFlat(a) || isFlat(b)) &&
         Join(DType::kCoincident, {a, b}, {.parts = {partOf(a), partOf(b)}});
}

bool BondMaker::AddCoplaxis(const std::vector<GNode*>& ends) {
  const Shape a = reader_.Read(*ends[0]).shape, b = reader_.Read(*ends[1]).shape;
  if (!HasAxis(a.type) || !HasAxis(b.type) || !IsRigid(a) || !IsRigid(b)) return false;

  // The plane holds the first axis and the first of these that is not along it.
  const Vec3 reference = ends.size() > 2 ? reader_.Read(*ends[2]).shape.z : Vec3();
  Vec3 normal = AnyPerpendicular(a.z);
  for (const Vec3& other : {reference, b.z, Unit(b.origin - a.origin)}) {
    if (!(Norm(Cross(a.z, other)) > kSpecialPosition)) continue;
    normal = Unit(Cross(a.z, other));
    break;
  }
  GNode* plane = Make(GType::kPlane, a.origin, normal);
  return Join(DType::kCoincident, {ends[0], plane}, {.parts = {Part::kAxis}}) &&
         Join(DType::kCoincident, {ends[1], plane}, {.parts = {Part::kAxis}}) &&
         (ends.size() < 3 || Join(DType::kPerpendicular, {ends[2], plane}));
}

bool BondMaker::AddSimilar(GNode* a, GNode* b) {
  if (a->type == GType::kCone || b->type == GType::kCone) {
    return Join(DType::kEqualHalfAngle, {a, b});
  }
  const bool twoSizes = HasMinorRadius(a->type) && a->type == b->type;
  const std::array tubes{a->type == GType::kTorus, b->type == GType::kTorus};
  if (!twoSizes) return Join(DType::kEqualRadius, {a, b}, {.minor = tubes});
  return Join(DType::kEqualRadius, {a, b}) &&
         Join(DType::kEqualRadius, {a, b}, {.minor = {true, true}});
}

}  // namespace PEXOL160000
