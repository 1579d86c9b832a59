// Equivalence classes in the solver: the geometries chosen for the members, tied to the first by
// one bond each of the kind that the class type asks for, and the representative through which
// the rest of the solver refers to the class.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "configure/framework/configure_manager_base.h"
#include "foundation/tolerance.h"
#include "foundation/vec.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/replacement_lookup.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

namespace {

bool IsRelaxedIn(const Object* member, const EquivalenceClass* owner) {
  return FoundDataMember::IsMembershipRelaxed(member, owner);
}

// The class's direct members that are not relaxed and, for a member that is itself a class, its
// members that are relaxed there but not here. The head reference goes first, except for classes
// of curves defined by their control points.
std::vector<Object*> CollectMembers(const EquivalenceClass& owner) {
  std::vector<Object*> members;
  TaggedSet<Object> added;
  auto addOnce = [&members, &added](Object* member) {
    if (added.insert(member).second) members.push_back(member);
  };
  for (Object* member : owner.GetMembers()) {
    if (IsRelaxedIn(member, &owner)) continue;
    addOnce(member);
    if (auto* inner = dynamic_cast<EquivalenceClass*>(member)) {
      for (Object* nested : inner->GetMembers()) {
        if (IsRelaxedIn(nested, inner) && !IsRelaxedIn(nested, &owner)) addOnce(nested);
      }
    }
  }
  const EntityClass definition = owner.GetGeometryDefinition();
  Reference* head = owner.GetHeadReference();
  if (head && definition != EntityClass::kBCurve && definition != EntityClass::kConic) {
    std::erase(members, head);
    members.insert(members.begin(), head);
  }
  return members;
}

// The kind of bond that ties each further member to the first; a torus also has its minor radii
// held equal.
bool BondKindFor(const EquivalenceClass& owner, DimSysDType& kind, bool& minorRadiiToo) {
  minorRadiiToo = false;
  switch (owner.GetType()) {
    case EquivalenceClassTypeIdentical:
    case EquivalenceClassTypeSamePlane:
      kind = DimSysDTypeCoincident;
      return true;
    case EquivalenceClassTypeSameAxis:
    case EquivalenceClassTypeSameCentre:
      kind = DimSysDTypeConcentric;
      return true;
    case EquivalenceClassTypeSameDirection:
      kind = DimSysDTypeParallel;
      return true;
    case EquivalenceClassTypeSameShape:
      switch (owner.GetGeometryDefinition()) {
        case EntityClass::kTorus:
          kind = DimSysDTypeEqualRadius;
          minorRadiiToo = true;
          return true;
        case EntityClass::kCone:
          kind = DimSysDTypeEqualHalfAngle;
          return true;
        default:
          kind = DimSysDTypeEqualRadius;
          return true;
      }
    default:
      return false;
  }
}

// Which later members of an identical class may have the same geometry values as a member. Equal
// values need positions within the tolerance of each other, so members of a class whose position is
// read are looked up by x; any other member is compared with every later one.
class CoincidenceCandidates {
 public:
  CoincidenceCandidates(const SLBUtils& utils, const std::vector<Reference*>& members)
      : positions_(members.size()) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      Vec position;
      const EntityClass geometryClass =
          utils.GetGeometryData(members[i]->GetEntityTag(), {.position = &position});
      if (!HasPosition(geometryClass) || std::isnan(position.x)) {
        unplaced_.push_back(i);
        continue;
      }
      positions_[i] = position;
      byX_.emplace_back(position.x, i);
    }
    std::ranges::sort(byX_);
  }

  // Replaces `later` by the indices after `i` that may match member i, ascending.
  void Get(std::size_t i, std::vector<std::size_t>& later) const {
    later.clear();
    const auto after = [i](std::size_t j) { return j > i; };
    if (!positions_[i]) {
      for (std::size_t j = i + 1; j < positions_.size(); ++j) later.push_back(j);
      return;
    }
    std::ranges::copy_if(unplaced_, std::back_inserter(later), after);
    const Vec& at = *positions_[i];
    // Wider than the tolerance, so that rounding here never drops a member the test would take.
    const double reach = kReachInTolerances * LinearTolerance;
    for (auto entry = std::ranges::lower_bound(byX_, std::pair{at.x - reach, std::size_t{0}});
         entry != byX_.end() && entry->first <= at.x + reach; ++entry) {
      const Vec& other = *positions_[entry->second];
      if (after(entry->second) && std::abs(other.y - at.y) <= reach &&
          std::abs(other.z - at.z) <= reach) {
        later.push_back(entry->second);
      }
    }
    std::ranges::sort(later);
  }

 private:
  static constexpr double kReachInTolerances = 2;

  static bool HasPosition(EntityClass geometryClass) {
    return IsPlacedAnalyticClass(geometryClass);
  }

  std::vector<std::optional<Vec>> positions_;  // Empty for the unplaced.
  std::vector<std::pair<double, std::size_t>> byX_;
  std::vector<std::size_t> unplaced_;
};

}  // namespace

bool Solver::AddEquivalenceClass(EquivalenceClass* equivalenceClass, bool headReferenceOnly) {
  if (!equivalenceClass || equivalenceClass->IsEmpty()) return false;
  auto it = solverEquivalenceClasses_.find(equivalenceClass);
  if (headReferenceOnly) {
    if (it != solverEquivalenceClasses_.end()) it->second->Build(/*headReferenceOnly=*/true);
    return true;
  }
  if (it != solverEquivalenceClasses_.end()) return true;
  SolverEquivalenceClass* made = SolverEquivalenceClass::Create(this, equivalenceClass);
  if (!made) return false;
  solverEquivalenceClasses_.emplace(equivalenceClass, made);
  // Asked about the class by its own tag, the movability queries answer for this node.
  SetEquivalenceClassGeometry(equivalenceClass,
                              GetOrMakeGeometryForReferenceBase(equivalenceClass));
  return true;
}

SolverEquivalenceClass::SolverEquivalenceClass(Solver* solver, EquivalenceClass* equivalenceClass)
    : solver_(solver), class_(equivalenceClass) {}

SolverEquivalenceClass::~SolverEquivalenceClass() = default;

SolverEquivalenceClass* SolverEquivalenceClass::Create(Solver* solver,
                                                       EquivalenceClass* equivalenceClass) {
  std::unique_ptr<SolverEquivalenceClass> made(
      new SolverEquivalenceClass(solver, equivalenceClass));
  if (made->Build(/*headReferenceOnly=*/false)) return made.release();
  if (solver->GetSolverResult() == ResultTypeOk) solver->SetStatus(ResultTypeNotSupported);
  return nullptr;
}

bool SolverEquivalenceClass::Build(bool headReferenceOnly) {
  if (class_->IsEmpty()) return false;
  if (headReferenceOnly) {
    if (!memberGeometries_.empty()) return true;
    GeometryBase* head = class_->GetHeadReference()
                             ? solver_->GetOrMakeEquivalenceClassMemberGeometry(
                                   class_->GetType(), class_->GetHeadReference())
                             : nullptr;
    if (head) memberGeometries_.push_back(head);
    // The class as a whole is stood for by its representative.
    GeometryBase* whole = representative_.proxyGeometry
                              ? representative_.proxyGeometry
                              : solver_->FindGeometry(representative_.GetRefDefPair(), true);
    if (whole) memberGeometries_.push_back(whole);
    return memberGeometries_.size() == 2 && AddBonds();
  }

  Interaction* interaction = solver_->GetInteraction();
  UpdateManager* update = interaction ? interaction->GetUpdateManager() : nullptr;
  const bool proxy = update && update->IsEquivalenceClassRepresentedByProxy(class_);
  std::vector<Object*> members = CollectMembers(*class_);
  if (!proxy) OrderByRepresentative(members);

  bool complete = true;
  if (class_->IsIdenticalClass() && !class_->HasNoPart() && !proxy) {
    ResultType result = ResultTypeOk;
    AttachEquivalentEntities(members, result);
    if (result != ResultTypeOk) return false;
  } else {
    if (proxy) ChooseProxy(members);
    for (Object* member : members) {
      GeometryBase* geometry =
          solver_->GetOrMakeEquivalenceClassMemberGeometry(class_->GetType(), member);
      if (!geometry) {
        complete = false;
        continue;
      }
      if (proxy) geometryToMember_[geometry] = member;
      memberGeometries_.push_back(geometry);
    }
  }
  return AddBonds() && complete;
}

// Fixed members come first, so that a fixed member represents the class.
void SolverEquivalenceClass::OrderByRepresentative(std::vector<Object*>& members) {
  struct Entry {
    Object* member;
    RefDefPair pair;
    int key;
  };
  std::vector<Entry> entries;
  ConfigureManagerBase* manager = solver_->GetConfigureManager();
  for (Object* member : members) {
    RefDefPair pair;
    if (auto* inner = dynamic_cast<EquivalenceClass*>(member)) {
      solver_->AddEquivalenceClass(inner, false);
      pair = solver_->GetEquivalenceClassRepresentativePair(inner);
    } else if (auto* classReference = dynamic_cast<EquivalenceClassReference*>(member)) {
      EquivalenceClass* inner = classReference->GetEquivalenceClass();
      solver_->AddEquivalenceClass(inner, false);
      pair = {solver_->GetEquivalenceClassRepresentativePair(inner).entity,
              classReference->GetRefDefPair().instance};
    } else if (auto* reference = dynamic_cast<ReferenceBase*>(member)) {
      pair = reference->GetRefDefPair();
    }
    if (pair.entity == kNullTag) continue;
    const bool fixed = manager && manager->IsKnownFixedRefDefPair(pair);
    entries.push_back({member, pair, fixed ? 0 : 1});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  members.clear();
  for (const Entry& entry : entries) members.push_back(entry.member);
  if (entries.empty()) return;

  DimSysGType type = DimSysGTypePoint;
  Interaction* interaction = solver_->GetInteraction();
  SLBUtils standalone;
  const SLBUtils& utils = interaction ? interaction->GetSLBUtils() : standalone;
  Geometry::EntityClassToGType(utils.GetGeometryData(entries.front().pair.entity), type);
  representative_ = EquivalenceClassDefinition::FromRefDefPair(
      entries.front().pair, EquivalenceClass::GetGeometrySubtype(class_->GetType(), type));
}

// Without a head reference, several members are stood for by a new proxy geometry, and a single
// member by its own geometry; with a head reference, by the head's geometry.
void SolverEquivalenceClass::ChooseProxy(std::vector<Object*>& members) {
  geometryToMember_.clear();
  GeometryBase* proxy = nullptr;
  if (!class_->GetHeadReference() && members.size() > 1) {
    proxy = solver_->MakeEquivalenceClassProxyGeometry(class_);
    if (proxy) {
      memberGeometries_.insert(memberGeometries_.begin(), proxy);
      geometryToMember_[proxy] = class_;
    }
    representative_ = {};
    representative_.kind = EquivalenceClassDefinition::KindProxy;
    representative_.proxyTag = class_->GetTag();
  } else if (!members.empty()) {
    Object* member = members.front();
    proxy = solver_->GetOrMakeEquivalenceClassMemberGeometry(class_->GetType(), member);
    if (auto* inner = dynamic_cast<EquivalenceClass*>(member)) {
      if (SolverEquivalenceClass* record = solver_->FindSolverEquivalenceClass(inner)) {
        representative_ = record->GetDefinition();
      }
    } else if (auto* reference = dynamic_cast<ReferenceBase*>(member)) {
      representative_ = EquivalenceClassDefinition::FromRefDefPair(reference->GetRefDefPair(), {});
    }
  }
  representative_.proxyGeometry = proxy;
  solver_->RecordProxyGeometry(class_, proxy);
}

// Members of an identical class whose geometry is the same share one node, carried by the first of
// them. A member that already has a node of its own keeps it, with whatever is bonded to it, and
// the class bonds that node to the others; attaching it elsewhere would leave those bonds on a node
// that no longer stands for it. An attached member that a rigid group holds takes the shared node
// into the group's set.
void SolverEquivalenceClass::AttachEquivalentEntities(const std::vector<Object*>& members,
                                                      ResultType& result) {
  Interaction* interaction = solver_->GetInteraction();
  SLBUtils standalone;
  const SLBUtils& utils = interaction ? interaction->GetSLBUtils() : standalone;
  std::vector<Reference*> references;
  for (Object* member : members) {
    if (auto* reference = dynamic_cast<Reference*>(member)) references.push_back(reference);
  }
  WrapCut* wrapCut = nullptr;
  const bool inWrapCut = class_->GetWrapCut(&wrapCut) && wrapCut;
  const CoincidenceCandidates candidates(utils, references);
  std::vector<std::size_t> later;
  for (size_t i = 0; i < references.size(); ++i) {
    Reference* member = references[i];
    const RefDefPair pair = member->GetRefDefPair();
    Geometry* existing = solver_->FindGeometry(pair, /*acceptShared=*/true);
    if (existing && existing->GetEntityTag() != pair.entity) continue;
    std::vector<Tag> sharing;
    Reference* carrier = existing ? nullptr : member;
    ReplacementLookup* lookup = solver_->GetReplacementLookup();
    Tag replacing = kNullTag;
    if (utils.HasKnownClass(pair.entity) &&
        !(lookup && lookup->IsBeingReplaced(pair.entity, &replacing))) {
      candidates.Get(i, later);
      for (const std::size_t j : later) {
        const RefDefPair other = references[j]->GetRefDefPair();
        if (solver_->FindGeometry(other, /*acceptShared=*/true)) continue;
        if (!utils.GeomDataIsCoincident(pair.entity, other.entity, /*byData=*/true)) continue;
        sharing.push_back(other.entity);
      }
    }
    GeometryBase* node =
        carrier ? solver_->GetOrMakeEquivalenceClassMemberGeometry(class_->GetType(), carrier)
                : existing;
    auto* geometry = dynamic_cast<Geometry*>(node);
    if (!geometry) continue;
    for (Tag tag : sharing) {
      if (tag == geometry->GetEntityTag()) continue;
      solver_->AttachEquivalentEntity(tag, geometry);
      solver_->JoinRigidSetOfPair({tag, nullptr}, geometry);
    }
    if (geometry->GetEntityTag() != pair.entity) continue;
    GeometryBase* memberGeometry = geometry;
    if (inWrapCut) {
      SolverWrapCut* flattened = solver_->FindSolverWrapCut(wrapCut);
      if (!flattened) {
        result = ResultTypeFailure;
        return;
      }
      memberGeometry =
          flattened->GetOrMakeGeometryForSLBEntityInFlattenedSpace(pair.entity, geometry);
    }
    if (memberGeometry) memberGeometries_.push_back(memberGeometry);
  }
}

// One bond from the first member geometry to each other one that differs from it.
bool SolverEquivalenceClass::AddBonds() {
  if (memberGeometries_.size() < 2) return true;
  DimSysDType kind;
  bool minorRadiiToo = false;
  if (!BondKindFor(*class_, kind, minorRadiiToo)) return false;
  GeometryBase* first = memberGeometries_.front();
  std::vector<TypedBond*> made;
  for (size_t i = 1; i < memberGeometries_.size(); ++i) {
    GeometryBase* other = memberGeometries_[i];
    if (other == first) continue;
    made.push_back(TypedBond::Create(solver_->GetDimSys(), kind, {first, other}, 0.0));
    if (minorRadiiToo) {
      TypedBond* minor = TypedBond::Create(solver_->GetDimSys(), kind, {first, other}, 0.0);
      if (minor) {
        minor->SetEqualRadiusMinorRadiusForGeom(0);
        minor->SetEqualRadiusMinorRadiusForGeom(1);
      }
      made.push_back(minor);
    }
  }
  for (TypedBond* bond : made) {
    if (!bond) continue;
    if (!solver_->AddBondToGLR(bond)) return false;
    bonds_.push_back(bond);
  }
  return true;
}

void Solver::RecordProxyGeometry(EquivalenceClass* equivalenceClass, GeometryBase* proxy) {
  proxyGeometries_[equivalenceClass->GetId()] = proxy;
}

}  // namespace ZELMOUNIT017
