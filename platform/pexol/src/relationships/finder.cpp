// Each relation that is an equivalence gives every shape a number, its *key*, which is the same
// for related shapes. A seed is then tested only against the partners whose keys are near its own.

#include "relationships/finder.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/reader.h"
#include "relationships/kernel_entities.h"
#include "solving/binding.h"

namespace PEXOL160000 {
namespace {

using Switch = FindSwitches::Relation;
using SwitchType = FindSwitches::Type;
using RelationType = PEXOL_ZOB_relation_type;

// Boxes come from the kernel's numerical searches, and are less exact than geometry.
constexpr double kBoxSlack = 100;

// ---- Keys ----

// Any two directions do that no model is likely to be built along.
const Vec3 kPositionProbe(0.5213, 0.3371, 0.7119);
const Vec3 kDirectionProbe(0.6173, -0.2789, 0.4507);

// Squaring gives z and -z one key, as the parallel test also ignores the sense of a direction.
// Unrelated directions can share a key too, so a match here only makes a candidate.
double DirectionKey(const Vec3& z) { return std::pow(Dot(z, kDirectionProbe), 2); }

// The scaled normal is the foot of the perpendicular from the world's origin, which depends
// neither on the point chosen in the plane nor on the sense of the normal. For origin (5, 1, 2)
// and normal (0, 0, 1) or (0, 0, -1) it is (0, 0, 2) both times.
double PlaneKey(const Vec3& origin, const Vec3& normal) {
  return Dot(normal * Dot(origin, normal), kPositionProbe) + DirectionKey(normal);
}

// Two cylinders on one axis may have their origins anywhere along it. Taking out the part along
// the axis leaves the axis point nearest to the world's origin, which they share.
double AxisKey(const Shape& shape) {
  return Dot(Across(shape.origin, shape.z), kPositionProbe) + DirectionKey(shape.z);
}

// The size that similar shapes share.
double SizeKey(const Shape& shape) {
  return shape.type == GType::kCone || shape.type == GType::kTorus ? shape.sizes[1]
                                                                   : shape.radius();
}

// Serves the search for mirror images, where the whole shape must agree. Endless shapes go by
// their axis, since their origin may slide along it, and the others by the origin itself. The
// direction of the latter is not in the key and is left to the exact test.
double ShapeKey(const Shape& shape) {
  if (shape.type == GType::kPlane) return PlaneKey(shape.origin, shape.z);
  const bool endless = CoreOf(shape.type) == Core::kAxis || shape.type == GType::kCone;
  return SizeKey(shape) + (endless ? AxisKey(shape) : Dot(shape.origin, kPositionProbe));
}

// Asks for the plane part and not for the type, so a shape that merely has such a part can be
// coplanar as well.
bool IsFlat(const Shape& shape) { return TypeOfPart(shape.type, Part::kPlane) == GType::kPlane; }

// The normal of the plane that holds an axis and is perpendicular to a reference.
std::optional<Vec3> CoplaxisNormal(const Shape& shape, const Shape& reference) {
  // When the axis runs along the reference direction the cross product vanishes and no single
  // plane is determined, so there is no answer. The sign of the normal follows the sense of the
  // axis, which PlaneKey does not mind.
  const Vec3 normal = Cross(shape.z, reference.z);
  if (!HasAxis(shape.type) || Norm(normal) < kRankTolerance) return std::nullopt;
  return Unit(normal);
}

// Only the frame is replaced, and the type and sizes stay. Reflecting all three axes would give a
// left-handed frame, so x and y are made anew about the reflected z. With a mirror through the
// origin and normal (1, 0, 0), the point (3, 1, 0) goes to (3 - 2 * 3, 1, 0) = (-3, 1, 0).
Shape MirrorImage(Shape shape, const Shape& mirror) {
  const auto reflect = [&](const Vec3& v) { return v - mirror.z * (2 * Dot(v, mirror.z)); };
  static_cast<Frame&>(shape) =
      FrameAbout(mirror.origin + reflect(shape.origin - mirror.origin), reflect(shape.z));
  return shape;
}

// A sorted list of keys, each with the position of its entity in the list given. It keeps
// positions and not entities, so that list must not be reordered or shortened while the index is
// in use.
class KeyIndex {
 public:
  // `keyOf` answers nothing for a shape that cannot have the relation.
  template <class KeyOf>
  KeyIndex(const std::vector<Entity>& entities, KeyOf keyOf) {
    for (int i = 0; i < std::ssize(entities); ++i) {
      const std::optional<double> key = keyOf(entities[i].shape);
      if (key) keys_.emplace_back(*key, i);
    }
    std::ranges::sort(keys_);
  }

  // In the order of the list.
  std::vector<int> Near(double key, double slack) const {
    std::vector<int> found;
    // Pairs compare by key first and then by position, so position 0 makes the search start at the
    // first entry of an equal key. Both ends of the range are included.
    for (auto entry = std::ranges::lower_bound(keys_, std::pair(key - slack, 0));
         entry != keys_.end() && entry->first <= key + slack; ++entry) {
      found.push_back(entry->second);
    }
    // Puts the positions back in list order, so that the order of the reports does not hang on the
    // probe vectors.
    std::ranges::sort(found);
    return found;
  }

 private:
  std::vector<std::pair<double, int>> keys_;
};

// ---- Tests ----

class Tests {
 public:
  explicit Tests(const Tolerance& tolerance) : tolerance_(tolerance) {}

  bool IsShort(double length) const { return std::abs(length) <= tolerance_.linear; }
  bool IsSlight(double angle) const { return std::abs(angle) <= tolerance_.angular; }
  // The length of the cross product of two unit vectors is the sine of their angle, which for
  // slight angles is the angle itself. Opposed directions count as parallel.
  bool AreParallel(const Shape& a, const Shape& b) const { return IsSlight(Norm(Cross(a.z, b.z))); }

  bool AreCoplanar(const Shape& a, const Shape& b) const {
    return AreParallel(a, b) && IsShort(Dot(b.origin - a.origin, a.z));
  }

  // After the first branch `a` is known to have an axis; the swap therefore recurses once at most.
  // Two shapes without axes must share their centre, while one without an axis needs only to lie
  // on the axis of the other.
  bool AreConcentric(const Shape& a, const Shape& b) const {
    if (!HasAxis(a.type))
      return HasAxis(b.type) ? AreConcentric(b, a) : IsShort(Norm(b.origin - a.origin));
    return (!HasAxis(b.type) || AreParallel(a, b)) &&
           IsShort(Norm(Across(b.origin - a.origin, a.z)));
  }

  // A cone is similar only to another cone, by an angle and hence by the angular tolerance. Other
  // types may be mixed and then compare one size. Two of the same type must also agree in
  // radius(), which adds something for a torus, whose SizeKey is another of its sizes.
  bool AreSimilar(const Shape& a, const Shape& b) const {
    if (a.type == GType::kCone || b.type == GType::kCone) {
      return a.type == b.type && IsSlight(a.halfAngle() - b.halfAngle());
    }
    return IsShort(SizeKey(a) - SizeKey(b)) &&
           (a.type != b.type || IsShort(a.radius() - b.radius()));
  }

  bool AreSame(const Shape& a, const Shape& b) const {
    return a.type == b.type && Holds(Relation::kCoincident, a, b, false);
  }

  // A shape does not touch itself, and straight things do not touch each other.
  bool AreTangent(const Shape& a, const Shape& b, bool alongCurve) const {
    if (!HasRadius(a.type) && !HasRadius(b.type)) return false;
    // The order matters for speed: MayTouch is plain arithmetic, while AreSame and Holds can set
    // up a System for the pair. MayTouch is asked both ways because it looks closely only when its
    // second shape is a cylinder.
    return MayTouch(a, b) && MayTouch(b, a) && !AreSame(a, b) &&
           Holds(Relation::kTangent, a, b, alongCurve && !IsCurve(a.type));
  }

 private:
  // A quick look at the commonest pairs, since tangency has no key.
  bool MayTouch(const Shape& a, const Shape& b) const {
    // True means no more than undecided, so each pair not treated here must pass on to the full
    // test.
    if (b.type != GType::kCylinder) return true;
    const Vec3 offset = b.origin - a.origin;
    // The axis must be one radius away from the plane: with radius 5, an origin 5 above or below
    // passes. That the axis also runs along the plane is not checked here.
    if (a.type == GType::kPlane) return IsShort(std::abs(Dot(offset, a.z)) - b.radius());
    if (a.type != GType::kCylinder) return true;
    const Vec3 normal = Cross(a.z, b.z);
    // The common normal of nearly parallel axes is mostly rounding noise, so their distance is
    // measured square to the first axis. Otherwise it is the offset along the common normal.
    const double apart = Norm(normal) < kSpecialPosition ? Norm(Across(offset, a.z))
                                                         : std::abs(Dot(offset, Unit(normal)));
    // Contact from outside or from inside: radii 3 and 5 touch with the axes 8 or 2 apart.
    return IsShort(apart - a.radius() - b.radius()) ||
           IsShort(apart - std::abs(a.radius() - b.radius()));
  }

  // Each call builds a System of its own with both shapes as fixed elements, so nothing carries
  // over from one pair to the next. A constraint that Bind marks as fading does not count as
  // holding.
  bool Holds(Relation relation, const Shape& a, const Shape& b, bool alongCurve) const {
    System system;
    Constraint constraint{.condition = {relation},
                          .operands = {{system.AddFixedElement(a)}, {system.AddFixedElement(b)}}};
    return Bind(system, constraint,
                {.demand = {.alongCurve = alongCurve}, .tolerance = tolerance_}) &&
           !constraint.fades;
  }

  const Tolerance tolerance_;
};

// The types under which the switches of a relation know an entity.
std::vector<SwitchType> TypesOf(const Entity& entity, Switch relation) {
  using enum SwitchType;
  const bool full = entity.closedInU;
  switch (entity.shape.type) {
    case GType::kLine:
      return {kLinearEdge};
    case GType::kCircle:
      return {kCircularEdge};
    case GType::kPlane:
      return {kPlane};
    case GType::kCylinder:
      return {full ? kCylinderFull : kCylinderPartial};
    case GType::kCone:
      return {full ? kConeFull : kConePartial};
    case GType::kSphere:
      return {full ? kSphereFull : kSpherePartial};
    default:
      break;
  }
  if (relation == Switch::kCoplanar) return {full ? kTorusMinorFull : kTorusMinorPartial};
  const SwitchType major = full ? kTorusMajorFull : kTorusMajorPartial;
  if (relation == Switch::kConcentric || relation == Switch::kCoplaxis) return {major};
  // The remaining relations know a torus by either of its circles, so both types are answered, and
  // IsWanted accepts the pair if one combination is on.
  return {major, entity.closedInV ? kTorusMinorFull : kTorusMinorPartial};
}

// One search from start to end. Run reads the entities, then takes every seed through the searches
// that are switched on. Most of these draw candidates from a key index or a full scan and hand
// them to Sift, which applies the switches and the exact test; Report drops repeats and tells the
// application. The request, switches and table are held by reference and must outlive the object.
class Finder {
 public:
  Finder(const FindRequest& request, const FindSwitches& switches,
         const PEXOL_ZOB_frustum_functions& table)
      : request_(request),
        switches_(switches),
        table_(table),
        tests_(request.tolerance),
        partnerList_(request.options.within_first_list ? request.seeds : request.partners),
        listed_(NamesOf(partnerList_)),
        excluded_(NamesOf(request.excluded)) {}

  FindCounts Run() {
    const std::vector<Entity> seeds = Read(request_.seeds, false);
    const PEXOL_ZOB_fr_option_s& options = request_.options;
    if (switches_.IsAnyOn(Switch::kSymmetric)) {
      mirrors_ = Read({options.symmetry_planes, size_t(options.n_symmetry_planes)}, false);
    }
    if (switches_.IsAnyOn(Switch::kCoplaxis)) {
      references_ =
          Read({options.coplaxis_references, size_t(options.n_coplaxis_references)}, false);
    }
    // This must come before the first search, since the indices and the list of spheres hold
    // positions in partners_, and the slack of the keys depends on reach_. If only tangency at
    // edges is asked, the list stays empty and the count of partners is 0.
    if (!seeds.empty() && NeedsAllPartners()) partners_ = Read(partnerList_, true);
    for (const Entity& seed : seeds) FindFrom(seed);
    return {static_cast<int>(seeds.size()), static_cast<int>(partners_.size()),
            static_cast<int>(reported_.size())};
  }

 private:
  // Only ever looked up, so the addresses in it decide nothing.
  using Name = std::pair<int, std::uintptr_t>;

  static Name NameOf(const PEXOL_ZOB_pointer_s& name) {
    return {name.tag, reinterpret_cast<std::uintptr_t>(name.pointer)};
  }

  static std::set<Name> NamesOf(FindRequest::List list) {
    std::set<Name> names;
    for (const PEXOL_ZOB_pointer_s& name : list) names.insert(NameOf(name));
    return names;
  }

  // By itself or as part of its body.
  static bool IsAmong(const PEXOL_ZOB_pointer_s& name, const std::set<Name>& names) {
    // A listed body stands for all its members. The same tag under another application pointer is
    // another entity.
    return !names.empty() && (names.contains(NameOf(name)) ||
                              names.contains(NameOf({BodyOf(name.tag), name.pointer})));
  }

  // Tangency at edges needs only the neighbours of the seeds.
  bool NeedsAllPartners() const {
    for (int relation = 0; relation < static_cast<int>(Switch::kMax); ++relation) {
      const auto each = static_cast<Switch>(relation);
      if (each != Switch::kTangentAtEdge && switches_.IsAnyOn(each)) return true;
    }
    return false;
  }

  std::vector<Entity> Read(FindRequest::List list, bool asPartners) {
    const bool withEdges =
        switches_.IsAnyOn(SwitchType::kLinearEdge) || switches_.IsAnyOn(SwitchType::kCircularEdge);
    std::vector<Entity> entities;
    std::set<Name> seen;
    for (const PEXOL_ZOB_pointer_s& given : list) {
      double matrix[4][4];
      // Starts as the identity, so that a callback which writes nothing leaves the entity where it
      // is.
      ToMatrix({}, matrix);
      Tell(table_.entity_transform, &given, matrix);
      for (int tag : MembersOf(given.tag, withEdges)) {
        const PEXOL_ZOB_pointer_s name{tag, given.pointer};
        // An entity given twice, say by itself and through its body, is read once. Exclusion
        // concerns partners alone: an excluded entity can still be a seed.
        if (!seen.insert(NameOf(name)).second || (asPartners && IsAmong(name, excluded_))) continue;
        const std::optional<Entity> entity = ReadEntity(name, FromMatrix(matrix));
        if (!entity) continue;
        reach_ = std::max(reach_, Norm(entity->shape.origin));
        entities.push_back(*entity);
      }
    }
    return entities;
  }

  // The partners whose keys are near that of `shape`. An index is made on first use.
  template <class KeyOf>
  std::vector<int> Candidates(Switch relation, int variant, const Shape& shape, KeyOf keyOf) {
    // `keyOf` must be the same function for the same relation and variant, because an index once
    // made is used again whatever is passed later. A key that depends on more than the shape needs
    // a variant for each case, as in FindCoplaxis.
    const std::optional<double> key = keyOf(shape);
    if (!key) return {};
    const auto index = indices_.try_emplace({relation, variant}, partners_, keyOf).first;
    const Tolerance& tolerance = request_.tolerance;
    // An angular error shifts a position in proportion to its distance, hence the reach; the 1
    // covers the direction's own share of the key. With tolerances 1e-8 and 1e-11 and a reach of
    // 10 this gives 10 * (1e-8 + 1.1e-10), about 1e-7. Too wide a slack costs only extra tests,
    // but too narrow a one loses relationships.
    return index->second.Near(*key, 10 * (tolerance.linear + tolerance.angular * (1 + reach_)));
  }

  template <class Admits>
  std::vector<int> All(Admits admits) const {
    std::vector<int> found;
    for (int i = 0; i < std::ssize(partners_); ++i) {
      if (admits(partners_[i].shape)) found.push_back(i);
    }
    return found;
  }

  bool IsWanted(Switch relation, const Entity& a, const Entity& b) const {
    if (NameOf(a.name) == NameOf(b.name)) return false;
    for (SwitchType first : TypesOf(a, relation)) {
      for (SwitchType second : TypesOf(b, relation)) {
        if (switches_.IsOn(relation, first, second)) return true;
      }
    }
    return false;
  }

  // Whether tangency at edges is asked for some pair that the entity's kind takes part in.
  bool IsAskedAtEdges(const Entity& entity) const {
    for (SwitchType type : TypesOf(entity, Switch::kTangentAtEdge)) {
      if (switches_.IsAnyOn(Switch::kTangentAtEdge, type)) return true;
    }
    return false;
  }

  void Report(RelationType type, const Entity& seed, const Entity& partner, const Entity* third) {
    // Ordering the two names gives A with B and B with A one entry, so a pair in which both are
    // seeds is reported once. The third name keeps apart the same pair under different mirrors or
    // references.
    const auto [low, high] = std::minmax({NameOf(seed.name), NameOf(partner.name)});
    if (!reported_.emplace(type, low, high, third ? NameOf(third->name) : Name()).second) return;
    PEXOL_ZOB_dnode_data_s data{.relation_type = type};
    PEXOL_ZOB_dimension_end_s* end = data.ends;
    // The ends go out as seed, partner and then mirror or reference, if there is one.
    for (const Entity* entity : {&seed, &partner, third}) {
      if (!entity) break;
      *end++ = {.entity_pointer = entity->name.pointer,
                .entity_tag = entity->name.tag,
                .kind = PEXOL_ZOB_end_kind::kEntity,
                .reference_kind = PEXOL_ZOB_reference_kind::kNone,
                .geometry_type = entity->shape.type};
    }
    Tell(table_.relationship_found, &data);
  }

  template <class Test>
  void Sift(Switch relation, RelationType type, const Entity& seed,
            const std::vector<int>& candidates, Test test, const Entity* third = nullptr) {
    for (int index : candidates) {
      const Entity& partner = partners_[index];
      // The switches are asked first because the test may have to bind a System.
      if (IsWanted(relation, seed, partner) && test(partner)) Report(type, seed, partner, third);
    }
  }

  void FindFrom(const Entity& seed) {
    constexpr std::pair<Switch, void (Finder::*)(const Entity&)> kSearches[] = {
        {Switch::kCoplanar, &Finder::FindCoplanar},
        {Switch::kConcentric, &Finder::FindConcentric},
        {Switch::kParallel, &Finder::FindParallel},
        {Switch::kPerpendicular, &Finder::FindPerpendicular},
        {Switch::kCoplaxis, &Finder::FindCoplaxis},
        {Switch::kTangent, &Finder::FindTangent},
        {Switch::kTangentAtEdge, &Finder::FindTangentAtEdge},
        {Switch::kSymmetric, &Finder::FindSymmetric},
        {Switch::kSimilar, &Finder::FindSimilar},
    };
    for (const auto& [relation, search] : kSearches) {
      if (switches_.IsAnyOn(relation)) (this->*search)(seed);
    }
  }

  void FindCoplanar(const Entity& seed) {
    const auto keyOf = [](const Shape& s) {
      return IsFlat(s) ? std::optional(PlaneKey(s.origin, s.z)) : std::nullopt;
    };
    Sift(Switch::kCoplanar, RelationType::kCoplanar, seed,
         Candidates(Switch::kCoplanar, 0, seed.shape, keyOf),
         [&](const Entity& other) { return tests_.AreCoplanar(seed.shape, other.shape); });
  }

  // A sphere lies on any axis through its centre, so it has no key.
  void FindConcentric(const Entity& seed) {
    if (seed.shape.type == GType::kPlane) return;
    const auto keyOf = [](const Shape& s) {
      return HasAxis(s.type) ? std::optional(AxisKey(s)) : std::nullopt;
    };
    // The spheres are looked for once and then serve all seeds. The optional tells a list not yet
    // made from one that is empty.
    if (!spheres_) spheres_ = All([](const Shape& s) { return s.type == GType::kSphere; });
    // Axes of any key can pass through the centre of a sphere, so a spherical seed is tried
    // against every partner with an axis.
    const std::vector<int> axes = seed.shape.type == GType::kSphere
                                      ? All([](const Shape& s) { return HasAxis(s.type); })
                                      : Candidates(Switch::kConcentric, 0, seed.shape, keyOf);
    // std::as_const gives both addresses the same type, without which the braced list does not
    // compile.
    for (const std::vector<int>* candidates : {&axes, &std::as_const(*spheres_)}) {
      Sift(Switch::kConcentric, RelationType::kCoaxial, seed, *candidates,
           [&](const Entity& other) { return tests_.AreConcentric(seed.shape, other.shape); });
    }
  }

  void FindParallel(const Entity& seed) {
    const auto keyOf = [](const Shape& s) {
      return HasDirection(s.type) ? std::optional(DirectionKey(s.z)) : std::nullopt;
    };
    Sift(Switch::kParallel, RelationType::kParallel, seed,
         Candidates(Switch::kParallel, 0, seed.shape, keyOf),
         [&](const Entity& other) { return tests_.AreParallel(seed.shape, other.shape); });
  }

  void FindPerpendicular(const Entity& seed) {
    if (!HasDirection(seed.shape.type)) return;
    // The dot product of unit directions is the cosine, which near a right angle equals the
    // deviation from it. Being perpendicular is no equivalence and so has no key; the scan does
    // the whole test and Sift only applies the switches.
    const auto isPerpendicular = [&](const Shape& s) {
      return HasDirection(s.type) && tests_.IsSlight(Dot(s.z, seed.shape.z));
    };
    Sift(Switch::kPerpendicular, RelationType::kPerpendicular, seed, All(isPerpendicular),
         [](const Entity&) { return true; });
  }

  // Two on one axis lie in every plane through it, which says nothing.
  void FindCoplaxis(const Entity& seed) {
    for (int i = 0; i < std::ssize(references_); ++i) {
      const Shape &reference = references_[i].shape, &axis = seed.shape;
      if (!HasDirection(reference.type)) continue;
      // The plane depends on the reference, so every reference has an index of its own, with its
      // position as the variant.
      const auto keyOf = [&](const Shape& s) {
        const std::optional<Vec3> normal = CoplaxisNormal(s, reference);
        return normal ? std::optional(PlaneKey(s.origin, *normal)) : std::nullopt;
      };
      const auto isInPlane = [&](const Entity& other) {
        // There is a normal whenever this runs: without one the seed has no key, and Candidates
        // then answers an empty list.
        const Vec3 normal = *CoplaxisNormal(axis, reference);
        return tests_.IsSlight(Dot(other.shape.z, normal)) &&
               tests_.IsShort(Dot(other.shape.origin - axis.origin, normal)) &&
               !tests_.AreConcentric(axis, other.shape);
      };
      Sift(Switch::kCoplaxis, RelationType::kCoplaxis, seed,
           Candidates(Switch::kCoplaxis, i, axis, keyOf), isInPlane, &references_[i]);
    }
  }

  void FindTangent(const Entity& seed) {
    const bool curved = HasRadius(seed.shape.type);
    // A pair needs at least one round shape, so a seed without a radius is tried only against
    // partners that have one.
    Sift(Switch::kTangent, RelationType::kTangent, seed,
         All([&](const Shape& s) { return curved || HasRadius(s.type); }),
         [&](const Entity& other) { return tests_.AreTangent(seed.shape, other.shape, false); });
  }

  // A round face that a file splits in two is one surface on both sides of the edge between the
  // pieces, so they meet as smoothly as can be. They are reported whenever tangency at edges is
  // asked for the seed's kind with any other, since whoever asks whether a cone meets its planes
  // smoothly takes the whole cone to be one face. Flat pieces are left to coplanarity.
  bool IsCurvedSurfaceGoingOn(const Entity& seed, const Entity& other) const {
    return HasRadius(seed.shape.type) && tests_.AreSame(seed.shape, other.shape);
  }

  void FindTangentAtEdge(const Entity& seed) {
    // Neighbours come from the kernel and not from partners_, which may be empty here. They take
    // over the seed's pointer and placement, and must be checked against the partner list and the
    // exclusions at this point, since Read has not filtered them.
    for (int tag : NeighboursOf(seed.name.tag)) {
      const PEXOL_ZOB_pointer_s name{tag, seed.name.pointer};
      if (!IsAmong(name, listed_) || IsAmong(name, excluded_)) continue;
      const std::optional<Entity> other = ReadEntity(name, seed.placement);
      if (!other) continue;
      // This needs its own branch, as AreTangent refuses two shapes that are the same.
      if (IsCurvedSurfaceGoingOn(seed, *other)) {
        if (IsAskedAtEdges(seed)) Report(RelationType::kTangent, seed, *other, nullptr);
      } else if (IsWanted(Switch::kTangentAtEdge, seed, *other) &&
                 tests_.AreTangent(seed.shape, other->shape, true)) {
        Report(RelationType::kTangent, seed, *other, nullptr);
      }
    }
  }

  // A shape that is its own image would be symmetric to all that lies on it. Only the boxes can
  // tell which of those is meant.
  void FindSymmetric(const Entity& seed) {
    const bool exact = request_.options.symmetry_match_exact;
    for (const Entity& mirror : mirrors_) {
      if (mirror.shape.type != GType::kPlane) continue;
      // The seed is reflected and not the partners, so one index over the unreflected partners
      // does for all mirrors.
      const Shape image = MirrorImage(seed.shape, mirror.shape);
      if (!exact && tests_.AreSame(image, seed.shape)) continue;
      const auto isImage = [&](const Entity& other) {
        return tests_.AreSame(image, other.shape) &&
               (!exact || HaveMirroredBoxes(seed, other, mirror));
      };
      Sift(Switch::kSymmetric, RelationType::kSymmetric, seed,
           Candidates(Switch::kSymmetric, 0, image, ShapeKey), isImage, &mirror);
    }
  }

  bool HaveMirroredBoxes(const Entity& a, const Entity& b, const Entity& mirror) const {
    const auto ofA = BoxOf(a, mirror.shape), ofB = BoxOf(b, mirror.shape);
    // If just one of the two has a box they do not match; if neither has, the shapes alone decide.
    if (!ofA || !ofB) return !ofA && !ofB;
    const auto& [low, high] = *ofA;
    // Both boxes are taken in the mirror's frame, where reflection only turns z round and so
    // exchanges its low and high ends: 1 to 3 becomes -3 to -1. Dividing by kBoxSlack widens the
    // linear tolerance a hundredfold.
    return tests_.IsShort(Norm(Vec3(low.x, low.y, -high.z) - ofB->first) / kBoxSlack) &&
           tests_.IsShort(Norm(Vec3(high.x, high.y, -low.z) - ofB->second) / kBoxSlack);
  }

  void FindSimilar(const Entity& seed) {
    const auto keyOf = [](const Shape& s) {
      return HasRadius(s.type) ? std::optional(SizeKey(s)) : std::nullopt;
    };
    const auto isSimilar = [&](const Entity& other) {
      // The option has no effect on a pair in which one shape lacks an axis, such as a sphere and
      // a cylinder.
      const bool axesMatter = request_.options.similar_match_axes && HasAxis(seed.shape.type) &&
                              HasAxis(other.shape.type);
      return tests_.AreSimilar(seed.shape, other.shape) &&
             (!axesMatter || tests_.AreParallel(seed.shape, other.shape));
    };
    Sift(Switch::kSimilar, RelationType::kSimilar, seed,
         Candidates(Switch::kSimilar, 0, seed.shape, keyOf), isSimilar);
  }

  const FindRequest& request_;
  const FindSwitches& switches_;
  const PEXOL_ZOB_frustum_functions& table_;
  const Tests tests_;
  // Must stay declared ahead of listed_, which is initialised from it; members are initialised in
  // the order of declaration.
  const FindRequest::List partnerList_;
  const std::set<Name> listed_, excluded_;

  std::vector<Entity> partners_, mirrors_, references_;
  double reach_ = 0;  // The largest coordinate.
  std::map<std::pair<Switch, int>, KeyIndex> indices_;
  std::optional<std::vector<int>> spheres_;
  std::set<std::tuple<RelationType, Name, Name, Name>> reported_;
};

}  // namespace

// A value outside its enumeration is refused before it can index the table, and nothing changes.
bool FindSwitches::Set(Relation relation, Type a, Type b, bool on) {
  const auto isKnown = [](auto value) {
    return value >= decltype(value)() && value < decltype(value)::kMax;
  };
  if (!isKnown(relation) || !isKnown(a) || !isKnown(b)) return false;
  // Only the order given is stored, while IsOn accepts either. A pair that was set in both orders
  // must therefore be cleared in both to be off.
  on_[static_cast<int>(relation)][Bit(a, b)] = on;
  return true;
}

bool FindSwitches::IsOn(Relation relation, Type a, Type b) const {
  const auto& bits = on_[static_cast<int>(relation)];
  return bits[Bit(a, b)] || bits[Bit(b, a)];
}

bool FindSwitches::IsAnyOn(Relation relation, Type type) const {
  for (int other = 0; other < kTypeCount; ++other) {
    if (IsOn(relation, type, static_cast<Type>(other))) return true;
  }
  return false;
}

bool FindSwitches::IsAnyOn(Type type) const {
  for (int relation = 0; relation < kRelationCount; ++relation) {
    for (int other = 0; other < kTypeCount; ++other) {
      if (IsOn(static_cast<Relation>(relation), type, static_cast<Type>(other))) return true;
    }
  }
  return false;
}

// The Finder lives for this call alone, so indices and the record of reported pairs start afresh
// each time. All callbacks have been made by the time the counts are returned.
FindCounts FindRelationships(const FindRequest& request, const FindSwitches& switches,
                             const PEXOL_ZOB_frustum_functions& table) {
  return Finder(request, switches, table).Run();
}

}  // namespace PEXOL160000
