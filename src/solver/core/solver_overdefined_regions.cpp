// The regions that the solver reports over-defined, mapped back to the found data whose bonds,
// fixed geometry or rigid sets make them up.

#include <algorithm>
#include <map>

#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/relations/relation.h"
#include "model/references/reference_base.h"
#include "session/interaction.h"
#include "solver/core/overdefined_region.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {

namespace {

using NodeToFoundData = std::map<const Node*, FoundData*>;

// Kept as three maps because the type of a piece decides which one is searched: bonds by bond,
// fixed geometry by its node, rigid sets by the set and not by the geometries in it.
struct FoundDataLookups {
  NodeToFoundData bonds;
  NodeToFoundData fixedGeometries;
  NodeToFoundData rigidSets;
};

// The None answer passes too, so that the API branch of GetOverdefinedRegions can report success
// with an empty list.
bool HasRegions(DimSysOverdefinedRegionsReturn answer) {
  return answer == DimSysOverdefinedRegionsReturnNone ||
         answer == DimSysOverdefinedRegionsReturnFound;
}

// Each found data gets a group of its own, in the order first met, and a repeat is dropped: pieces
// that lead to A, B and A again give the groups {A} and {B}.
void AddGroup(std::vector<OverdefinedGroup>& groups, FoundData* data) {
  const bool held = std::any_of(groups.begin(), groups.end(), [&](const OverdefinedGroup& group) {
    return std::find(group.foundData.begin(), group.foundData.end(), data) !=
           group.foundData.end();
  });
  if (!held) groups.push_back({.foundData = {data}});
}

// A later found data replaces an earlier one for the same node.
FoundDataLookups MapNodesToFoundData(Solver& solver, Interaction& interaction) {
  FoundDataLookups lookups;
  const auto mapBonds = [&](const std::vector<Bond*>* bonds, FoundData* data) {
    if (!bonds) return;
    for (const Bond* bond : *bonds) lookups.bonds[bond] = data;
  };
  for (FoundData* data : interaction.GetFoundData()) {
    Object* object = data->GetZELMOObject();
    if (!object) continue;
    if (data->GetType() == FoundDataTypeEquivalenceClass) {
      mapBonds(solver.GetEquivalenceClassBonds(static_cast<EquivalenceClass*>(object)), data);
      continue;
    }
    if (data->GetType() != FoundDataTypeRelation) continue;
    auto* relation = static_cast<Relation*>(object);
    std::vector<EquivalenceClass*> classes;
    // The bonds of a class with a single member are credited to the relation. An entry that the
    // class's own found data made earlier is overwritten here, while one that comes later in the
    // loop wins.
    if (relation->IsBetweenEquivalenceClasses(&classes) && classes.size() == 2) {
      for (EquivalenceClass* equivalenceClass : classes) {
        if (equivalenceClass && equivalenceClass->GetMembers().size() == 1) {
          mapBonds(solver.GetEquivalenceClassBonds(equivalenceClass), data);
        }
      }
    }
    mapBonds(solver.GetRelationBonds(relation), data);

    // Only fixed and rigid relations go on to their references; for other relations the bonds
    // mapped above are enough.
    const RelationType type = relation->GetType();
    if (type != RelationTypeFixed && type != RelationTypeRigid) continue;
    for (ReferenceBase* reference : relation->GetReferences()) {
      GeometryBase* geometry = solver.FindGeometry(reference, /*acceptShared=*/false);
      if (!geometry) continue;
      if (type == RelationTypeFixed) {
        lookups.fixedGeometries[geometry] = data;
      } else if (geometry->GetSet()) {
        // References whose geometries share a set write the same entry, and a rigid geometry
        // without a set leaves none.
        lookups.rigidSets[geometry->GetSet()] = data;
      }
    }
  }
  return lookups;
}

// Walks the piece and then, depth first, the pieces nested in it, adding to `groups` what the
// lookups know. No visited nodes are remembered, so the walk ends only because the nesting does.
bool CollectPieceFoundData(const DimSys& dimSys, const FoundDataLookups& lookups,
                                  const DimSysPieceData& piece,
                                  std::vector<OverdefinedGroup>& groups) {
  const NodeToFoundData* lookup = nullptr;
  switch (piece.type) {
    case DimSysPieceTypeDNode:
    case DimSysPieceTypeRNode:
    case DimSysPieceTypeDImpliedCoincident:
    case DimSysPieceTypeImpliedParallel:
    case DimSysPieceTypeImpliedCoincident:
      lookup = &lookups.bonds;
      break;
    case DimSysPieceTypeGNodeRigid:
      lookup = &lookups.rigidSets;
      break;
    case DimSysPieceTypeGNodeFixed:
      lookup = &lookups.fixedGeometries;
      break;
    // Other types have no lookup of their own, but their inner pieces are still searched below.
    default:
      break;
  }
  if (lookup) {
    if (const auto at = lookup->find(piece.node); at != lookup->end()) AddGroup(groups, at->second);
  }
  std::vector<DimSysPieceData> pieces;
  dimSys.GetPieces(piece.node, &pieces);
  for (const DimSysPieceData& inner : pieces) {
    if (!CollectPieceFoundData(dimSys, lookups, inner, groups)) return false;
  }
  return true;
}

}  // namespace

// Regions are appended to what the caller passes in, and `result` may be null. Without a dimension
// system, or with an answer that HasRegions rejects, nothing is added and the result is Ok.
void Solver::GetOverdefinedRegions(std::vector<OverdefinedRegion>& regions, ResultType* result) {
  ResultType code = ResultTypeOk;
  int count = 0;
  const DimSys* dimSys = GetDimSys();
  if (dimSys && HasRegions(dimSys->OverdefinedRegions(&count))) {
    code = ResultTypeFailure;
    if (!IsOverdefinedRegionsUsingAPI()) {
      OverdefinedRegion region;
      if (GetOverdefinedRegionsWithoutSolverRegions(region)) {
        code = ResultTypeOk;
        regions.push_back(region);
      }
    } else {
      const DimSysOverdefinedRegionsReturn answer = dimSys->OverdefinedRegions(&count);
      // A count of zero is a success only with the None answer. The code does not depend on the
      // mapping below: with a count of 3 and one region that leads to no found data, two regions
      // are added and the result stays Ok.
      if (answer == DimSysOverdefinedRegionsReturnNone || count >= 1) code = ResultTypeOk;
      for (int index = 0; index < count; ++index) {
        OverdefinedRegion region;
        if (GetOverdefinedRegionGroups(index, region)) regions.push_back(region);
      }
    }
  }
  if (result) *result = code;
}

// Counts the regions that could be mapped to found data, which may be fewer than the solver
// reports, and does the full mapping to get there.
int Solver::CountOverdefinedRegions(ResultType& result) {
  std::vector<OverdefinedRegion> regions;
  GetOverdefinedRegions(regions, &result);
  return static_cast<int>(regions.size());
}

// The caller must have a dimension system already, since it is dereferenced unchecked, and
// `region` is a zero-based index below the reported count. On false, `groups` is left as it was.
// The lookups are rebuilt on each call.
bool Solver::GetOverdefinedRegionGroups(int region, OverdefinedRegion& groups) {
  if (!interaction_) return false;
  const DimSys& dimSys = *GetDimSys();
  const FoundDataLookups lookups = MapNodesToFoundData(*this, *interaction_);
  std::vector<DimSysPieceData> pieces;
  dimSys.GetOverdefinedRegion(region, nullptr, &pieces);
  std::vector<OverdefinedGroup> collected;
  for (const DimSysPieceData& piece : pieces) {
    if (!CollectPieceFoundData(dimSys, lookups, piece, collected)) return false;
  }
  if (collected.empty()) return false;
  groups.groups.insert(groups.groups.end(), collected.begin(), collected.end());
  return true;
}

// Gives one region with one group that holds all the solved found data passing the filters below,
// without asking which pieces are involved.
bool Solver::GetOverdefinedRegionsWithoutSolverRegions(OverdefinedRegion& region) {
  int count = 0;
  if (!interaction_ || !GetDimSys() ||
      GetDimSys()->OverdefinedRegions(&count) != DimSysOverdefinedRegionsReturnFound ||
      count <= 0) {
    return false;
  }
  OverdefinedGroup group;
  for (FoundData* data : interaction_->GetFoundData()) {
    const FoundDataType type = data->GetType();
    // The object test here also guards the dereferences of GetZELMOObject further down.
    if (data->GetCallbackFeature() || type == FoundDataTypeFeature ||
        type == FoundDataTypeCoplaxisPlane || data->GetState() == FoundDataStateRelax ||
        !data->GetZELMOObject()) {
      continue;
    }
    if (type == FoundDataTypeRelation &&
        static_cast<Relation*>(data->GetZELMOObject())->IsExcludedFromOverdefinedRegions()) {
      continue;
    }
    SolveStatus status = SolveStatusUndecided;
    if (interaction_->OperationGetSolveInformation(data->GetZELMOObject()->GetTag(), status) ==
            ResultTypeOk &&
        status == SolveStatusSolved) {
      group.foundData.push_back(data);
    }
  }
  if (group.foundData.empty()) return false;
  region.groups.push_back(group);
  return true;
}

}  // namespace ZELMOUNIT017
