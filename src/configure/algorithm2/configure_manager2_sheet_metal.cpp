// Sheet metal in configure algorithm 2: plates, connectors, contour-flange positions, thickness
// faces, corners and wrap cuts. Each object reaches the solver once, as found data, and enters the
// behaviour graph with the faces it ties together; the expansion of a sheet-metal entity sorts it
// by kind and hands it to one of the steps here. Rules that configure makes for sheet metal (the
// asymmetric do-not-move of a plate, the keep-rigid rules of thickness faces and wrap cuts) are
// offered through the rule book and wrapped in clusters of their own behaviour class.

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/plate2.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// Turns each sheet-metal entity that the expansion reaches into found data for the solver, entries
// of the behaviour graph, and rules with their clusters. AddConnectedSheetMetalData is the way in:
// it splits faces from other entities, and the AddConnected steps gather the plates, connectors,
// corners and wrap cuts around them before the Process methods hand these over. Plates,
// connectors, flange positions and wrap cuts are inserted into a processed set on entry, so routes
// that meet at the same object can call freely. Order matters where a step asks what the solver
// already holds: thickness-face rules are dropped for plates it does not have.
constexpr int kCornerSides[] = {1, -1};

// The two plates of a joint; zeros when the toolkit cannot say.
std::pair<Tag, Tag> JointPlates(int version, Tag joint) {
  Tag first = kNullTag;
  Tag second = kNullTag;
  ToolkitJointAskPlates(version, joint, &first, &second);
  return {first, second};
}

// Whether the inside planes of the connector's two plates face opposite ways: the plates fold
// back on each other across the bend.
bool IsConnectorInsidePlaneReversed(Interaction* interaction, Tag connector) {
  const auto [first, second] = JointPlates(interaction->GetVersion(), connector);
  // With only one plate known there is nothing to fold back on, so the connector counts as not
  // reversed.
  if (first == kNullTag || second == kNullTag) return false;
  Vec point;
  Dir firstNormal;
  Dir secondNormal;
  std::vector<Tag> inside;
  std::vector<Tag> other;
  // The calls share point, inside and other, whose contents are not used afterwards; only the two
  // normals matter. A plate without an inside plane for this connector makes the answer false, and
  // ProcessWrapCut then makes no do-not-move rule.
  if (!WrapCut::PlateGetInsidePlaneWithRespectToConnector(interaction, first, connector, point,
                                                          firstNormal, inside, other) ||
      !WrapCut::PlateGetInsidePlaneWithRespectToConnector(interaction, second, connector, point,
                                                          secondNormal, inside, other)) {
    return false;
  }
  // Normals (0,0,1) and (0,0,-1) give true; a right-angled bend with (0,0,1) and (1,0,0) gives
  // false.
  return firstNormal.IsEqual(-secondNormal);
}

}  // namespace

// ---- Plates, connectors and contour-flange positions ----

void ConfigureManager2::ProcessConnectorData(Tag connector) {
  // The insert is also the test: its second member is false when the connector was there before,
  // and nothing is handed over again.
  if (!sheetMetal_.processedConnectors.insert(connector).second) return;
  CoordinateSystem* system = GetInteraction()->FindCoordinateSystem(connector);
  // The connector has to be offered to the solver first, because the lookup below reads the
  // axis-offset flag from the solver's own construction of it.
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeConnector, connector, system, false, 0));
  // Without a solver, or when the solver holds no such connector, the graph is told that no
  // axis-offset update is needed.
  Connector* construction = GetSolver() ? GetSolver()->FindConnector(connector) : nullptr;
  const bool updateAxisOffset = construction && construction->GetUpdateAxisOffsetRequired();
  GetBehaviourGraph()->AddConnector(connector, updateAxisOffset, system, false);
}

// A flange with no entry in the map has no changing column, so the answer is false for any column
// asked about.
bool ConfigureManager2::IsChangingContourFlangeColumn(ContourFlange* flange, int column) const {
  const auto found = sheetMetal_.changingColumns.find(flange);
  return found != sheetMetal_.changingColumns.end() && found->second.contains(column);
}

void ConfigureManager2::ProcessPlateData(Tag plate) {
  if (!sheetMetal_.processedPlates.insert(plate).second) return;

  // A plate of a flange that stays put is fixed, and so is a plate of a single-base flange whose
  // columns change, unless it lies in one of the changing columns: those slide on the base as the
  // operation asks, and fixing them would hold the very wall that is dragged.
  bool fixedEntity = false;
  // A null answer means that the plate lies in no contour flange; it then enters as not fixed.
  if (const auto* positions = GetContourFlangePlatePositions(plate)) {
    // One position is enough to fix the plate, so the search stops at the first that asks for it.
    for (const ContourFlangePosition& position : *positions) {
      ContourFlange* flange = position.first;
      const ContourFlangeEditType editType = GetContourFlangeEditType(flange);
      // With column 2 changing on a single-base flange, a plate found at column 1 is fixed while
      // one found only at column 2 stays free. A row edit fixes plates only when the flange is not
      // single-base, and the other edit types fix nothing here.
      const bool single = flange->IsSingleBasePlateContourFlange();
      if ((editType == ContourFlangeEditTypeColumn && single &&
           !IsChangingContourFlangeColumn(flange, position.second.first)) ||
          (editType == ContourFlangeEditTypeRow && !single)) {
        fixedEntity = true;
        break;
      }
    }
  }
  ConfigureFoundData record(ConfigureFoundDataTypePlate, plate, false, 0);
  // The flag is set before the record is handed over, since the solver is given the record in the
  // next call.
  record.SetIsFixedEntity(fixedEntity);
  AddFoundDataThenAddToSolver(record);
  GetBehaviourGraph()->AddPlate(plate);

  // The asymmetric do-not-move: a plate outside contour flanges, in a base column, or with
  // thickness faces beyond its flanges' top rows.
  if (const auto* positions = GetContourFlangePlatePositions(plate)) {
    // Column 0 is the base column. One position there is enough, even if the plate also appears in
    // other columns.
    const bool inBaseColumn =
        std::any_of(positions->begin(), positions->end(),
                    [](const ContourFlangePosition& p) { return p.second.first == 0; });
    if (!inBaseColumn && !DoesContourFlangePlateHaveNonCFThicknessFaces(plate, *positions)) return;
  }
  std::vector<Tag> borders;
  ToolkitPlateAskBorderFaces(GetInteraction()->GetVersion(), plate, &borders);
  // The border faces serve only as a test: a plate without them gets no asymmetric rule.
  if (borders.empty()) return;
  ConfigureRule rule(RefDefPair{plate, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  rule.SetExternallyVisible(false);
  rule.SetIsForAsymmetricBond(true);
  // The cluster is built from a copy of the rule, so both flags must be set before this point. It
  // is defined whether or not AddRule accepts the rule.
  auto* cluster = new ConfigureRuleClusterPlateAsymmetricRule(
      ClusterBehaviourClassAsymmetricActivationSM, std::vector<ConfigureRule>{rule}, plate);
  if (AddRule(rule)) AddRuleToSolver(rule);
  DefineRuleCluster(cluster);
}

bool ConfigureManager2::ProcessContourFlangePosition(const ContourFlangeCell& position) {
  // A position met before answers true without asking the solver again; otherwise the answer is
  // that of the hand-over.
  if (!sheetMetal_.processedContourFlangePositions.insert(position).second) return true;
  ContourFlange* flange = position.first;
  const auto [column, row] = position.second;
  // Plate rows run from 0 to rows - 1, while a position may also carry row == rows, above the last
  // plate. With 3 rows, row 3 is a valid position but has no plate of its own.
  const int rows = flange->GetNumRows();
  const int plateRow = row == rows ? rows - 1 : row;
  bool result = true;
  // Only the column varies between records; the row is the position's own, so a top position keeps
  // row == rows.
  auto handOver = [&](int recordColumn) {
    return AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypeContourFlangePosition, flange, recordColumn, row));
  };

  if (column == 0) {
    // A base-column position carries every other column whose position is not pure with it.
    for (int c = 0; c < flange->GetColumnCount(); ++c) {
      // Column 0 was inserted on entry and needs no purity question. The others are marked before
      // purity is asked, so a column that is turned down here is not considered again when its own
      // position comes up.
      if (c > 0) {
        const ContourFlangeCell other{flange, {c, row}};
        if (!sheetMetal_.processedContourFlangePositions.insert(other).second) continue;
        if (!GetPurityManager().ShouldAddContourFlangePositionToSolver(other)) continue;
      }
      if (row < rows) ProcessPlateData(flange->GetPlate(c, plateRow));
      // After the first refusal no further column is handed over, though the loop goes on adding
      // the plates of the remaining columns.
      if (result) result = handOver(c);
    }
  } else {
    // At the top there is no plate in this row. The last base-column plate, row 2 of 3, is added
    // only when no column of the flange has top-row thickness faces.
    if (row == rows) {
      std::vector<std::vector<Reference*>> topRow;
      flange->GetTopRowThicknessFaces(topRow);
      const bool anyTopRowFace = std::any_of(topRow.begin(), topRow.end(),
                                             [](const auto& faces) { return !faces.empty(); });
      if (!anyTopRowFace) ProcessPlateData(flange->GetPlate(0, rows - 1));
    } else {
      // The position relates a column to the base column in the same row, so the plates of both go
      // in before the record.
      ProcessPlateData(flange->GetPlate(0, row));
      ProcessPlateData(flange->GetPlate(column, row));
    }
    result = handOver(column);
  }

  // The graph takes a row of a flange once, however many columns reach it: positions (1, 2) and
  // (3, 2) lead to a single entry for row 2. This happens even when the solver refused the
  // position.
  if (sheetMetal_.contourFlangeRowsInGraph[flange].insert(row).second) {
    GetBehaviourGraph()->AddContourFlangeRow(flange, row);
  }
  return result;
}

void ConfigureManager2::ProcessRigidContourFlangePlates(ContourFlange* flange,
                                                        const std::vector<Tag>& plates,
                                                        int column) {
  // There is no processed set for this record. AddConnectedRigidContourFlangePlates, which calls
  // this method, keeps track of the flange and plate pairs already taken.
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypeContourFlangeRigidPlates, flange, plates, column));
  for (Tag plate : plates) ProcessPlateData(plate);
  // A negative column stands for the flange as a whole; otherwise only that column enters the
  // graph as one.
  if (column < 0) {
    GetBehaviourGraph()->AddContourFlange(flange);
  } else {
    GetBehaviourGraph()->AddContourFlangeColumn(flange, column);
  }
}

// ---- Thickness faces, virtual vertices and wrap cuts ----

bool ConfigureManager2::ProcessThicknessFaces(const std::vector<Tag>& faces, Tag plate) {
  bool answer = true;
  TaggedSet<ContourFlange> flanges;
  ThicknessFacesRigidity decision = ThicknessFacesRigidityNotDecided;
  // The flanges come first, because they may settle the decision at once. If they do not, faces on
  // the top row of a flange are decided from those flanges, and faces outside any flange top by
  // their purity with the plate.
  DetermineContourFlangesForTopRowThicknessRigidityDecision(faces, flanges, decision);
  if (decision == ThicknessFacesRigidityNotDecided) {
    answer = flanges.empty()
                 ? GetPurityManager().DetermineThicknessFacesRigidity(faces, plate, decision)
                 : DecideTopRowThicknessFacesRigidity(flanges, decision);
  }
  // Faces found not rigid can still be held by rules, if the option asks for it. A single face
  // with a dependent feature or on a corner keeps the whole group out of this, since the decision
  // is made for all faces together.
  if (decision == ThicknessFacesRigidityNotRigid &&
      GetInteraction()->GetConfigureOptions()->GetRuleBehaviour(
          ConfigureRuleBehaviourTypeThicknessFaceRigidity) &&
      !AreThicknessFacesHeldByFeatureOrCorner(faces)) {
    decision = ThicknessFacesRigidityRigidThroughRules;
  }
  // A group that is still undecided is recorded nowhere and fails the step, whatever the purity
  // question answered.
  if (!RecordThicknessFacesRigidity(faces, plate, decision)) return false;
  return answer;
}

bool ConfigureManager2::DecideTopRowThicknessFacesRigidity(const TaggedSet<ContourFlange>& flanges,
                                                           ThicknessFacesRigidity& decision) {
  bool answer = true;
  // The edit types are asked first, as they need no purity test. Only when each flange is of a
  // type that settles nothing are the top-row columns examined one by one.
  decision = ThicknessFacesRigidityOfEditTypes(flanges);
  if (decision == ThicknessFacesRigidityNotDecided) {
    answer = DecideThicknessFacesRigidityByTopRowColumns(flanges, decision);
  }
  // The faces may belong to several flanges, which all take the same decision. There is one to
  // store even when the answer is false, because the column step starts from rigid.
  for (ContourFlange* flange : flanges) {
    sheetMetal_.topRowThicknessFacesRigidity[flange] = decision;
  }
  return answer;
}

// Goes through the flanges in set order and returns at the first whose edit type settles the
// matter. A row-edited flange followed by one edited as a whole gives rigid; two row-edited
// flanges leave the decision open for the column step.
ThicknessFacesRigidity ConfigureManager2::ThicknessFacesRigidityOfEditTypes(
    const TaggedSet<ContourFlange>& flanges) {
  for (ContourFlange* flange : flanges) {
    const ContourFlangeEditType editType = GetContourFlangeEditType(flange);
    if (editType == ContourFlangeEditTypeColumn || editType == ContourFlangeEditTypeWhole) {
      return ThicknessFacesRigidityRigid;
    }
    if (editType == ContourFlangeEditTypeNone) return ThicknessFacesRigidityNotRigid;
  }
  return ThicknessFacesRigidityNotDecided;
}

// Starts from rigid and looks for a column that weakens it. Rigid through rules replaces rigid but
// does not end the search, since a later column that is not rigid must still win: rigid, through
// rules, not rigid gives not rigid, while through rules followed by rigid stays through rules.
bool ConfigureManager2::DecideThicknessFacesRigidityByTopRowColumns(
    const TaggedSet<ContourFlange>& flanges, ThicknessFacesRigidity& decision) {
  bool answer = true;
  decision = ThicknessFacesRigidityRigid;
  for (auto flange = flanges.begin();
       flange != flanges.end() && decision != ThicknessFacesRigidityNotRigid; ++flange) {
    const int columns = (*flange)->GetColumnCount();
    const int lastRow = (*flange)->GetNumRows() - 1;
    // A failed purity question ends this loop and, through answer, keeps it from running for the
    // remaining flanges. The decision then stays at what was reached so far.
    for (int c = 0; c < columns && answer && decision != ThicknessFacesRigidityNotRigid; ++c) {
      ThicknessFacesRigidity columnDecision = ThicknessFacesRigidityNotDecided;
      answer = DetermineContourFlangeColumnTopRowPurity(*flange, c, (*flange)->GetPlate(c, lastRow),
                                                        columnDecision);
      // A rigid column changes nothing, so it cannot undo a weaker result of an earlier one.
      if (answer && (columnDecision == ThicknessFacesRigidityNotRigid ||
                     columnDecision == ThicknessFacesRigidityRigidThroughRules)) {
        decision = columnDecision;
      }
    }
  }
  return answer;
}

// One held face is enough for true. ProcessThicknessFaces uses this as a veto on rigidity rules
// for the whole group.
bool ConfigureManager2::AreThicknessFacesHeldByFeatureOrCorner(const std::vector<Tag>& faces) {
  Interaction* interaction = GetInteraction();
  return std::any_of(faces.begin(), faces.end(), [&](Tag face) {
    return interaction->EntityHasDependentComplexFeature(face) ||
           interaction->IsCornerThicknessFace(face);
  });
}

bool ConfigureManager2::RecordThicknessFacesRigidity(const std::vector<Tag>& faces, Tag plate,
                                                     ThicknessFacesRigidity decision) {
  UnitAccessData& unitAccess = GetInteraction()->GetUnitAccessData();
  // Rigid faces go to the solver and the graph, non-rigid ones only to the graph. Both are also
  // noted in the unit access data, which faces held through rules are not.
  switch (decision) {
    case ThicknessFacesRigidityRigid:
      for (Tag face : faces) {
        AddFoundDataThenAddToSolver(
            ConfigureFoundData(ConfigureFoundDataTypeRigidThicknessFace, face, false, 0));
        GetBehaviourGraph()->AddThicknessFace(
            plate, face, BehaviourGraphPlate::BehaviourGraphThicknessFaceRigid);
        unitAccess.rigidThicknessFaces.insert(face);
        sheetMetal_.rigidThicknessFaces.insert(faces.begin(), faces.end());
      }
      return true;
    case ThicknessFacesRigidityNotRigid:
      for (Tag face : faces) {
        GetBehaviourGraph()->AddThicknessFace(
            plate, face, BehaviourGraphPlate::BehaviourGraphThicknessFaceNonRigid);
        unitAccess.nonRigidThicknessFaces.insert(face);
      }
      return true;
    case ThicknessFacesRigidityRigidThroughRules:
      // The rules carry the rigidity here, so the graph is told that it is unknown rather than
      // that the faces are rigid.
      CreateThicknessFaceRigidToPlateRules(faces, plate);
      for (Tag face : faces) {
        GetBehaviourGraph()->AddThicknessFace(
            plate, face, BehaviourGraphPlate::BehaviourGraphThicknessFaceUnknownRigidity);
      }
      return true;
    // An undecided group ends up here, and the false answer makes ProcessThicknessFaces fail.
    default:
      return false;
  }
}

void ConfigureManager2::ProcessVirtualVertex(VirtualVertex* vertex, bool toSolver) {
  // The vertex is marked before the relaxed test, so a relaxed one is not looked at again either.
  if (!driver_.processedObjects.insert(vertex).second || IsVirtualVertexRelaxed(vertex)) return;
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  std::vector<Tag> entities;
  bool allKnown = true;
  for (Reference* reference : vertex->GetDefiningReferences()) {
    const Tag entity = reference->GetEntityTag();
    // One entity of unknown class ends the collection. The list is then incomplete, and allKnown
    // keeps it from being used for the body test below.
    if (!utils.HasKnownClass(entity)) {
      allKnown = false;
      break;
    }
    entities.push_back(entity);
  }
  // The vertex's own point joins its defining entities, so the body test covers where the vertex
  // lies as well as what defines it.
  if (ReferenceBase* point = vertex->GetPointReference()) entities.push_back(point->GetEntityTag());
  // A virtual vertex wholly inside one body's auxiliary bodies stays with them.
  if (allKnown && AreEntitiesInOneAuxiliaryBody(entities)) return;

  const ConfigureFoundData record(ConfigureFoundDataTypeVirtualVertex, vertex, false, 0, kNullTag);
  // With toSolver false the vertex is still recorded and still enters the graph; only the solver
  // is left out.
  if (toSolver) {
    AddFoundDataThenAddToSolver(record);
  } else {
    AddFoundData(record);
  }
  GetBehaviourGraph()->AddVirtualVertex(vertex);
}

// Returns 1 for processed and 0 for failed. The checks come first, then plates and connectors,
// then the wrap cut itself, and last the rules that hold its faces. A wrap cut met before counts
// as processed.
int ConfigureManager2::ProcessWrapCut(WrapCut* wrapCut) {
  constexpr int kProcessed = 1;
  constexpr int kFailed = 0;
  if (!driver_.processedObjects.insert(wrapCut).second) return kProcessed;
  Interaction* interaction = GetInteraction();
  // Leaves the code as the configure result and gives the failed answer, so that each check can
  // end the method in one statement.
  auto refuse = [&](ResultType code) {
    if (code != ResultTypeOk) SetConfigureResult(code);
    return kFailed;
  };
  const std::vector<Reference*>& references = wrapCut->GetCutFaceRefs();
  // The checks down to the continuity test come before anything is handed over. A wrap cut that
  // fails one of them adds no plates, connectors or rules.
  if (ResultType code = WrapCut::CheckNeutralFactorSetOnAllConnectors(references);
      code != ResultTypeOk) {
    return refuse(code);
  }
  if (int code = WrapCut::CheckConnectorAxisTypes(wrapCut); code != 0) {
    return refuse(static_cast<ResultType>(code));
  }
  // The mapping pairs cut faces across the bend. It must be complete before the continuity check,
  // which takes it as input.
  BendPartnerMapping mapping;
  ResultType mappingResult = ResultTypeOk;
  WrapCut::GetBendPartnerFaceMappings(references, mapping, mappingResult);
  if (mappingResult != ResultTypeOk) return refuse(mappingResult);
  if (ResultType code = WrapCut::CheckIsContinuousAcrossBend(interaction, mapping, nullptr);
      code != ResultTypeOk) {
    return refuse(code);
  }
  // AddConnectedWrapCutData looks up the partners of a cut face later, to make them coincident.
  StoreWrapCutBendPartnerData(mapping);

  std::vector<Tag> plates;
  wrapCut->GetPlates(plates);
  // The plates and connectors that carry the wrap cut are offered before its own record.
  for (Tag plate : plates) ProcessPlateData(plate);
  std::vector<Tag> connectors;
  wrapCut->GetConnectors(connectors);
  for (Tag connector : connectors) ProcessConnectorData(connector);

  std::vector<Tag> neutralFactorConnectors;
  interaction->GetOperationNeutralFactorConnectors(neutralFactorConnectors);
  ConfigureFoundData record(ConfigureFoundDataTypeWrapCut, wrapCut, neutralFactorConnectors, false,
                            -1);
  // A refusal by the solver leaves its code as the configure result, which an earlier refusal
  // may have set to the same code already; a relaxed record, or one no solver takes, is no
  // refusal.
  ResultType refusal = ResultTypeOk;
  if (!AddFoundDataThenAddToSolver(record, &refusal) && refusal != ResultTypeOk) return kFailed;

  std::vector<Tag> cutFaces;
  wrapCut->GetCutFaces(cutFaces);
  // The rules follow only once the solver has not refused the wrap cut, so a failed one leaves no
  // rigidity rules behind.
  CreateThicknessFaceRigidToConnectorRules(cutFaces);

  // A wrap cut without connectors has no bend to hold.
  if (!connectors.empty() && IsConnectorInsidePlaneReversed(interaction, connectors.front())) {
    const ConfigureRule rule = ConfigureRule::CreateDoNotMoveConnectorRule(connectors.front());
    if (AddRule(rule)) {
      AddRuleToSolver(rule);
      DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassUnnamed31, rule));
    }
  }
  return kProcessed;
}

// ---- Rigidity rules of thickness faces, wrap cuts and full-width plates ----

void ConfigureManager2::CreateThicknessFaceRigidToPlateRules(const std::vector<Tag>& faces,
                                                             Tag plate) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  // With this option on, a face and its pattern mates are held by one rule. With it off, each face
  // gets a rule of its own.
  const bool withPatternMates = interaction->GetConfigureOptions()->GetRuleBehaviour(
      ConfigureRuleBehaviourTypeThicknessFaceRigidity);
  for (Tag face : faces) {
    // A face without an analytic surface gets no rule, but the others in the group still do.
    if (!utils.HasAnalyticSurface(face)) continue;
    std::vector<RefDefPair> pairs{{face, nullptr}};
    if (withPatternMates) {
      if (Reference* reference = interaction->FindInReferenceMap(face, nullptr)) {
        std::vector<Pattern*> patterns;
        reference->GetFilteredFacePatterns(patterns);
        for (Pattern* pattern : patterns) {
          std::vector<Tag> mates;
          pattern->GetFilteredFaces(mates);
          for (Tag mate : mates) {
            // The face already heads the list of pairs and must not enter twice. Mates that are
            // not thickness faces are left out.
            if (mate != face && interaction->FaceIsThicknessFace(mate)) {
              pairs.push_back({mate, nullptr});
            }
          }
        }
      }
    }
    // A set, because mates often share a plate: three faces on two plates give two entries to
    // check.
    std::set<Tag> plates;
    for (const RefDefPair& pair : pairs) plates.insert(interaction->FaceGetPlate(pair.entity));
    // The rule ties faces to plates in the solver, so one plate that is missing there, or a face
    // without a plate, drops the rule for the face and its mates together. Without a solver no
    // rule is made at all.
    const bool allInSolver = std::all_of(plates.begin(), plates.end(), [&](Tag p) {
      return p != kNullTag && GetSolver() && GetSolver()->IsPlateInSolver(p);
    });
    if (!allInSolver) continue;
    const ConfigureRule rule = ConfigureRule::CreateKeepThicknessFaceRigidToPlateRule(pairs);
    if (AddRule(rule)) {
      AddRuleToSolver(rule);
      DefineRuleCluster(new ConfigureRuleClusterThicknessFaceRigidity(
          ClusterBehaviourClassThicknessFaceKeepRigid, {rule}, pairs, plates));
    }
  }
  // The rules above hold the faces to the plate but do not hold the plate. This is asked once for
  // the group, even when no face got a rule, and AddDNMToPlate decides whether the plate
  // qualifies.
  AddDNMToPlate(plate);
}

void ConfigureManager2::CreateThicknessFaceRigidToConnectorRules(const std::vector<Tag>& faces) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  // Gathers wrap cut and connector pairs so that the second loop makes one rule per pair: four
  // faces of the same cut give four face rules but a single wrap-cut rule.
  std::set<std::pair<Tag, Tag>> wrapCutConnectors;
  for (Tag face : faces) {
    std::vector<WrapCut*> wrapCuts;
    if (!utils.HasAnalyticSurface(face) || !interaction->FaceGetWrapCuts(face, wrapCuts) ||
        wrapCuts.empty()) {
      continue;
    }
    // Where a face belongs to several wrap cuts, or a cut to several connectors, the first of each
    // is used.
    WrapCut* wrapCut = wrapCuts.front();
    std::vector<Tag> connectors;
    wrapCut->GetConnectors(connectors);
    if (connectors.empty()) continue;  // Nothing to hold the face to.
    const Tag connector = connectors.front();
    const ConfigureRule rule = ConfigureRule::CreateKeepThicknessFaceRigidToConnectorRule(
        {{face, nullptr}}, connector, wrapCut->GetTag());
    if (AddRule(rule)) {
      AddRuleToSolver(rule);
      DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassWrapCutFaceRigidity, rule));
      // Only an accepted face rule puts the pair forward, so a cut whose face rules were all
      // turned down gets no wrap-cut rule from this call.
      wrapCutConnectors.insert({wrapCut->GetTag(), connector});
    }
  }
  for (const auto& key : wrapCutConnectors) {
    // The local set removes repeats within this call; this one removes them across calls.
    if (!sheetMetal_.processedWrapCutConnectors.insert(key).second) continue;
    ConfigureRule rule =
        ConfigureRule::CreateKeepWrapCutRigidToConnectorRule(key.first, key.second);
    rule.SetExternallyVisible(false);
    if (AddRule(rule)) {
      AddRuleToSolver(rule);
      DefineRuleCluster(new ConfigureRuleClusterWrapCutConnectorRigidity(
          ClusterBehaviourClassWrapCutConnectorRigidity, rule));
    }
  }
}

// Keeps the end faces of a full-width plate at their distance from an intersection edge. That edge
// is defined by the heal planes of the two end-cap bends, so the method makes distance rules only
// when both planes are found.
void ConfigureManager2::DefineFullWidthPlateRules(const PlateWidthConfiguration& configuration) {
  Interaction* interaction = GetInteraction();
  std::vector<Tag> candidates;
  for (Tag candidate : {configuration.thicknessFaceCandidates.first,
                        configuration.thicknessFaceCandidates.second}) {
    if (candidate == kNullTag) continue;
    // Only a face that is pure for its own plate qualifies. One of the two is enough to go on.
    if (GetPurityManager().IsEntityPureForPlate(candidate, interaction->FaceGetPlate(candidate))) {
      candidates.push_back(candidate);
    }
  }
  if (candidates.empty()) return;
  // The faces are recorded before the heal planes are looked for, and stay recorded when the
  // method leaves early below.
  for (Tag candidate : candidates) RecordPlateWidthThicknessFace(candidate, true);

  std::vector<Tag> connectors;
  for (Tag endCap : {configuration.endCaps.first, configuration.endCaps.second}) {
    const Tag feature = interaction->TopolGetComplexFeature(endCap);
    // The end-cap feature is processed first, then asked for its connector. A null connector is
    // accepted here and passed over below.
    ProcessComplexProceduralFeatureData(feature);
    connectors.push_back(interaction->DetermineConnectorForCPF(feature));
  }
  PlateConstruction* construction = interaction->FindPlateConstruction(configuration.basePlate);
  if (!construction) return;
  std::vector<Object*> healPlanes;
  for (Tag connector : connectors) {
    if (connector == kNullTag) continue;
    if (Reference* healPlane = construction->GetHealPlane(connector)) {
      healPlanes.push_back(healPlane);
    }
  }
  // The edge needs one plane from each end. With only one found there is nothing to intersect, and
  // no distance rule is made.
  if (healPlanes.size() != 2) return;
  // The solver is offered the intersection edge before the rules that measure a distance to it.
  AddFoundDataThenAddToSolver(ConfigureFoundData(healPlanes, configuration.intersectionEdge));
  for (Tag candidate : candidates) {
    ConfigureRule rule =
        ConfigureRule::CreateKeepEntityDistanceRule(candidate, configuration.intersectionEdge);
    rule.SetExternallyVisible(false);
    if (AddRule(rule)) AddRuleToSolver(rule);
    DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassKeepFullWidthPlate, rule));
  }
}

// ---- The expansion of sheet-metal entities ----

bool ConfigureManager2::AddConnectedSheetMetalData(const RefDefPair& pair, bool rigidOnly,
                                                   std::vector<RefDefPair>* next) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = pair.entity;
  // An entity that belongs to a body's coordinate system is not expanded as sheet metal. It counts
  // as done, not as failed.
  if (GetBodyCoordinateSystemOfEntity(entity)) return true;
  if (utils.IsFace(entity)) {
    // Layer faces are expanded even when only rigid connections are asked for, and they are the
    // one kind that adds to next. Thickness faces wait for the full pass, and any other face ends
    // here with true.
    if (interaction->FaceIsLayerFace(entity)) return AddConnectedLayerFaceData(entity, next);
    if (!rigidOnly && interaction->FaceIsThicknessFace(entity)) {
      return AddConnectedThicknessFaceData(entity);
    }
    return true;
  }
  if (rigidOnly) return true;

  bool ok = true;
  std::vector<CoordinateSystem*> systems;
  GetCoordinateSystemsOfRefDefPair(pair, systems);
  for (CoordinateSystem* system : systems) {
    CoordinateSystemKind kind;
    // Only the systems of joints matter here; others, and those whose kind cannot be told, are
    // skipped without failing.
    if (!system->GetEntityKind(kind) || kind != CoordinateSystemKind::kJoint) continue;
    if (!(ok = AddConnectedConnectorData(system->GetCoordinateSystemEntity()))) return false;
  }
  std::vector<BendConstruction*> bends;
  GetBendConstructionsOfRefDefPair(pair, bends);
  for (auto bend = bends.begin(); ok && bend != bends.end(); ++bend) {
    bool standalone = true;
    AddContourFlangeBendConstructionLinks(*bend, standalone);
    const Tag connector = (*bend)->GetConnector();
    // A standalone bend takes the full connector step with its rules and wrap cuts. A bend that
    // its contour flange accounts for needs only the two plates it joins.
    if (standalone) {
      ok = AddConnectedConnectorData(connector);
    } else {
      const auto [first, second] = JointPlates(interaction->GetVersion(), connector);
      ProcessPlateData(first);
      ProcessPlateData(second);
    }
  }
  if (ok) {
    std::vector<PlateConstruction*> constructions;
    GetPlateConstructionsOfRefDefPair(pair, constructions);
    for (PlateConstruction* construction : constructions) {
      AddConnectedPlateConstructionData(pair, construction);
    }
  }
  return ok;
}

bool ConfigureManager2::AddConnectedLayerFaceData(Tag face, std::vector<RefDefPair>* next) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  const Tag plate = interaction->FaceGetPlate(face);
  std::vector<Tag> rigidPlates;
  AddConnectedRigidContourFlangePlates(plate, rigidPlates);
  // The list is empty when the plate is in no rigid group or its groups were taken before. The
  // plate then stands for itself, so its layer faces are still followed, and ProcessPlateData
  // ignores it if it is known.
  if (rigidPlates.empty()) {
    ProcessPlateData(plate);
    rigidPlates.push_back(plate);
  }
  AddConnectedCornerData(face);

  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, plate, &joints);
  const bool anyFlange = !interaction->GetContourFlanges().empty();
  for (Tag joint : joints) {
    // The feature matters only for telling flange bends apart. With no contour flange in the unit
    // it is left null and every joint is taken.
    const Tag feature = anyFlange ? interaction->DetermineCPFForConnector(joint) : kNullTag;
    const std::vector<ContourFlangePosition>* positions = nullptr;
    // A joint is taken at once when it has no feature or its feature has no flange positions. A
    // flange bend is taken only if one of its positions asks for it.
    bool take =
        feature == kNullTag || !GetContourFlangeBendPositions(feature, &positions) || !positions;
    if (!take) {
      take = std::any_of(positions->begin(), positions->end(), [&](const auto& position) {
        return ShouldAddDNMToContourFlangeBendPosition(position.first, position.second.first,
                                                       feature);
      });
    }
    if (!take) continue;
    // The connector is processed before the axis rule that ties the plate to it.
    ProcessConnectorData(joint);
    AddPlateConnectorAxisRule(plate, joint);
  }

  // A caller that passes no list wants the plate and its connectors, but no further entities to
  // expand.
  if (!next) return true;
  const bool thicknessChange =
      GetOperationsManager()->HasOperationOfType(OperationTypeChangeSheetMetalThickness);
  for (Tag rigidPlate : rigidPlates) {
    // A plate whose radius is changing does not carry its layer faces along.
    if (GetSolver() && GetSolver()->IsPlateChangingRadius(rigidPlate)) continue;
    std::vector<Tag> first;
    std::vector<Tag> second;
    ToolkitPlateAskLayerFacesBySide(version, rigidPlate, &first, &second);
    auto append = [&](const std::vector<Tag>& faces) {
      for (Tag layer : faces) next->push_back({layer, nullptr});
    };
    // Without a thickness change both sides of the plate move together. When the thickness
    // changes, the sides move relative to each other, so only one may follow: with 2 faces on the
    // seed's side and 3 on the other, 2 are added instead of 5.
    if (!thicknessChange) {
      append(first);
      append(second);
    } else if (std::find(first.begin(), first.end(), face) != first.end()) {
      append(first);
    } else {
      // The seed's side; the second when the face is on neither.
      append(second);
    }
  }
  return true;
}

bool ConfigureManager2::AddConnectedThicknessFaceData(Tag face) {
  Interaction* interaction = GetInteraction();
  const Tag plate = interaction->FaceGetPlate(face);
  // The plate has to come before its faces: the rigidity rules made in the next step are dropped
  // when the solver does not hold the plate.
  ProcessPlateData(plate);
  AddConnectedCoincidentThicknessFaces(face, plate);
  if (const auto* positions = GetContourFlangePositionsOfFace(face)) {
    for (const ContourFlangePosition& position : *positions) {
      // Positions are taken from a thickness face only for flanges under a row edit.
      if (GetContourFlangeEditType(position.first) == ContourFlangeEditTypeRow) {
        ProcessContourFlangePosition(position);
      }
    }
  }
  if (!AddConnectedWrapCutData(face)) return false;
  AddConnectedCornerData(face);
  // A face that bounds the width of a full-width plate gets a do-not-move rule of its own, in a
  // cluster class kept for this purpose.
  if (IsPlateWidthThicknessFace(face)) {
    const ConfigureRule rule(RefDefPair{face, nullptr}, RuleTypeDoNotMove, Vec(), -1);
    if (AddRule(rule)) AddRuleToSolver(rule);
    DefineRuleCluster(
        new ConfigureRuleCluster(ClusterBehaviourClassFullWidthThicknessFaceDoNotMove, rule));
  }
  return true;
}

bool ConfigureManager2::AddConnectedConnectorData(Tag connector) {
  Interaction* interaction = GetInteraction();
  const int version = interaction->GetVersion();
  ProcessConnectorData(connector);
  const auto [firstPlate, secondPlate] = JointPlates(version, connector);
  for (Tag plate : {firstPlate, secondPlate}) {
    // Both the connector and the plate are processed before the axis rule that names them.
    ProcessPlateData(plate);
    AddPlateConnectorAxisRule(plate, connector);
  }

  const Tag feature = interaction->DetermineCPFForConnector(connector);
  if (feature != kNullTag) AddConnectedGeneralCornerRows(connector, feature);

  std::vector<WrapCut*> wrapCuts;
  interaction->ConnectorGetWrapCuts(connector, wrapCuts);
  bool ok = true;
  // Stops at the first wrap cut that fails; those after it are not tried from this connector.
  for (auto wrapCut = wrapCuts.begin(); ok && wrapCut != wrapCuts.end(); ++wrapCut) {
    ok = ProcessWrapCut(*wrapCut) != 0;
  }
  return ok;
}

// Where a bend belongs to a corner with several levels, finds the bend opposite it in the same row
// and keeps the two connectors in one plane. The row then enters the graph with one plate for each
// connector.
void ConfigureManager2::AddConnectedGeneralCornerRows(Tag connector, Tag feature) {
  Interaction* interaction = GetInteraction();
  const CornerDataCache& corners = GetCornerDataCache();
  auto rows = corners.generalCornerBendPositions.find(feature);
  if (rows == corners.generalCornerBendPositions.end()) return;
  for (const auto& [corner, sideLevel] : rows->second) {
    const int row = sideLevel.second;
    auto level = corners.generalCornerLevelCounts.find(corner);
    // A corner without a known level count is read as 0 and gets no row rule, just like one with a
    // single level.
    const int cornerLevel = level == corners.generalCornerLevelCounts.end() ? 0 : level->second;
    if (!sheetMetal_.processedCornerRows[corner].insert(row).second || cornerLevel <= 1) continue;
    auto features = corners.generalCornerLevelBends.find({corner, row});
    if (features == corners.generalCornerLevelBends.end()) continue;  // Not consistent.
    const auto [a, b] = features->second;
    const Tag other = interaction->DetermineConnectorForCPF(feature == a ? b : a);
    // The pair keeps the stored order of the bends, whichever one was reached first. With bends
    // (a, b), arriving from b gives (other, connector), where other belongs to a, so both arrivals
    // describe the same row.
    const std::pair<Tag, Tag> connectors =
        feature == a ? std::pair{connector, other} : std::pair{other, connector};
    // The opposite connector may not have been met yet, so it is processed before the record that
    // names it.
    ProcessConnectorData(other);
    AddFoundDataThenAddToSolver(ConfigureFoundData(
        ConfigureFoundDataTypeGeneralCornerRowConnectorPlane, {corner, row}, connectors));
    const ConfigureRule rule = ConfigureRule::CreateDNRGeneralCornerRowConnectorPlane(connectors);
    auto* cluster = new ConfigureRuleClusterGeneralCornerRowConnectorsPlaneRule(rule);
    if (AddRule(rule)) AddRuleToSolver(rule);
    DefineRuleCluster(cluster);
    Tag rowPlates[2] = {kNullTag, kNullTag};
    for (int i = 0; i < 2; ++i) {
      const Tag rowConnector = i == 0 ? connectors.first : connectors.second;
      const auto [p, q] = JointPlates(interaction->GetVersion(), rowConnector);
      // Of the two plates a connector joins, the first that takes part in this corner is chosen.
      // The entry stays null when neither does.
      for (Tag plate : {p, q}) {
        if (PlateTakesPartInCorner(plate, corner)) {
          rowPlates[i] = plate;
          break;
        }
      }
    }
    GetBehaviourGraph()->AddGeneralCornerRow({corner, row}, rowPlates[0], rowPlates[1]);
  }
}

bool ConfigureManager2::PlateTakesPartInCorner(Tag plate, Corner* corner) const {
  const auto& positions = GetCornerDataCache().generalCornerPlatePositions;
  auto entry = positions.find(plate);
  if (entry == positions.end()) return false;
  return std::any_of(entry->second.begin(), entry->second.end(),
                     [&](const auto& position) { return position.first == corner; });
}

void ConfigureManager2::AddConnectedPlateConstructionData(const RefDefPair& healPlane,
                                                          PlateConstruction* construction) {
  Interaction* interaction = GetInteraction();
  const Tag plate = construction->GetPlate();
  ProcessPlateData(plate);
  const Tag connector = construction->GetConnectorForHealPlaneRDP(healPlane);
  // AddContourFlangeHealPlaneLinks sets this to false when contour flanges account for the bend.
  // Then neither the connector nor its axis constraint is added here.
  bool standalone = true;
  AddContourFlangeHealPlaneLinks(healPlane, plate, connector, standalone);
  if (standalone && connector != kNullTag) ProcessConnectorData(connector);

  Reference* plane = connector != kNullTag ? construction->GetHealPlane(connector) : nullptr;
  Solver* solver = GetSolver();
  // The heal plane is attached only to a plate that the solver already holds, which is why the
  // plate was processed first.
  if (plane && solver && solver->FindPlate(plate)) {
    if (auto* plate2 = dynamic_cast<Plate2*>(solver->FindPlate(plate))) plate2->AddHealPlane(plane);
    GetBehaviourGraph()->AddHealPlaneToPlate(plate, plane);
    Connector* solverConnector = solver->FindConnector(connector);
    // The solver connector is asked for an existing constraint first, so a second visit to the
    // same plate does not make another.
    if (standalone && solverConnector &&
        !solverConnector->GetHealPlaneAxisCoincidentConstraintForPlate(plate)) {
      solverConnector->MakeHealPlaneAxisCoincidentConstraint(plate, plane);
      // The connector is given to the graph once more because the new constraint may change
      // whether its axis offset needs updating.
      GetBehaviourGraph()->AddConnector(connector, solverConnector->GetUpdateAxisOffsetRequired(),
                                        nullptr, true);
    }
  }

  // The search for full-width flanges starts from a heal plane only when it covers all flanges and
  // callback constructions are allowed.
  if (plane &&
      interaction->GetConfigureOptions()->GetFindFullWidthFlangesMode() ==
          FindFullWidthFlangesAll &&
      interaction->GetAllowCallbackBendConstructions()) {
    const Tag planeConnector = construction->GetConnectorForHealPlaneRDP(plane->GetRefDefPair());
    const Tag feature = interaction->DetermineCPFForConnector(planeConnector);
    if (feature != kNullTag) ProcessCPFForPlateWidth(feature);
  }
}

bool ConfigureManager2::AddConnectedWrapCutData(Tag face) {
  Interaction* interaction = GetInteraction();
  std::vector<WrapCut*> wrapCuts;
  interaction->FaceGetWrapCuts(face, wrapCuts);
  // Every wrap cut is processed; one that fails fails the step.
  bool ok = true;
  // The call stands before the && on purpose: with ok first, one failure would keep the remaining
  // wrap cuts from being processed.
  for (WrapCut* wrapCut : wrapCuts) ok = ProcessWrapCut(wrapCut) != 0 && ok;
  if (!ok) return false;

  // Read after the loop, because ProcessWrapCut is what stores the partners.
  const auto& partners = GetWrapCutBendPartnerData();
  auto entry = partners.find(face);
  if (entry == partners.end()) return true;
  Reference* faceReference = Reference::Create(interaction, face);
  for (Tag partner : entry->second) {
    Reference* partnerReference = Reference::Create(interaction, partner);
    if (!faceReference || !partnerReference) continue;
    std::vector<Relation*> relations;
    bool created = false;
    Relation::FindOrCreate(
        interaction,
        {{faceReference, RelationSubtypeBoundary}, {partnerReference, RelationSubtypeBoundary}},
        RelationTypeCoincident, 0.0, relations, created);
    // Only a single, newly made relation goes on. One that existed before is not marked as made by
    // configure and is not processed from here.
    if (relations.size() != 1 || !created) continue;
    relations.front()->SetIsCreatedByConfigure(true);
    // The relation is registered as non-persistent, then processed like any other relation.
    interaction->GetNonPersistentObjectManager().AddFoundObject(relations.front(), 0);
    ProcessRelationData(relations.front(), nullptr);
  }
  return true;
}

void ConfigureManager2::AddConnectedCornerData(Tag face) {
  Interaction* interaction = GetInteraction();
  const Tag plate = interaction->FaceGetPlate(face);
  if (plate == kNullTag) return;
  const CornerDataCache& corners = GetCornerDataCache();
  auto platePositions = corners.generalCornerPlatePositions.find(plate);
  if (platePositions == corners.generalCornerPlatePositions.end()) return;

  const FaceCornerLabels& labels = GetFaceCornerLabels();
  auto faceLabel = labels.find(face);
  if (faceLabel != labels.end()) {
    // emplace keeps the first face met for a corner; later faces of the same corner do not replace
    // it as the seed for the purity questions below.
    sheetMetal_.cornerSeedFaces.emplace(std::pair{faceLabel->second.first, 0}, face);
  }
  const bool thicknessFace = interaction->FaceIsThicknessFace(face);

  for (const auto& [corner, sideLevel] : platePositions->second) {
    auto level = corners.generalCornerLevelCounts.find(corner);
    // Only a known count of 1 or less rules the corner out; an unknown count lets it through.
    // AddConnectedGeneralCornerRows treats the unknown case the other way.
    if (level != corners.generalCornerLevelCounts.end() && level->second <= 1) continue;
    if (!sheetMetal_.processedCorners.insert(corner).second) continue;
    // A thickness face speaks only for its own corner.
    if (thicknessFace && (faceLabel == labels.end() || faceLabel->second.first != corner)) continue;

    // collected takes the labelled faces of both sides for the graph, kept only those that the
    // purity manager wants in the solver. With 2 faces on side 1, 3 on side -1 and only side 1
    // wanted, kept has 2 and collected 5.
    std::vector<Tag> collected;
    std::vector<std::pair<Tag, Tag>> kept;  // (face, side)
    auto seed = sheetMetal_.cornerSeedFaces.find({corner, 0});
    for (int side : kCornerSides) {
      auto faces = corners.cornerLabelFaces.find({corner, side});
      if (faces == corners.cornerLabelFaces.end()) continue;
      collected.insert(collected.end(), faces->second.begin(), faces->second.end());
      // Purity is judged against the seed face, so without a seed no side is kept.
      if (seed == sheetMetal_.cornerSeedFaces.end() ||
          !GetPurityManager().ShouldAddCornerLabelToSolver({corner, side}, seed->second)) {
        continue;
      }
      for (Tag keptFace : faces->second) kept.emplace_back(keptFace, static_cast<Tag>(side));
    }
    // With nothing for the solver the corner is left out of the graph as well.
    if (kept.empty()) continue;
    for (const auto& entry : kept) ProcessPlateData(interaction->FaceGetPlate(entry.first));
    AddFoundDataThenAddToSolver(ConfigureFoundData(corner, kept));
    // A corner whose level 0 plates are unknown still enters the graph, with null for both.
    auto rowPlates = corners.generalCornerLevelPlates.find({corner, 0});
    const std::pair<Tag, Tag> plates = rowPlates != corners.generalCornerLevelPlates.end()
                                           ? rowPlates->second
                                           : std::pair{kNullTag, kNullTag};
    GetBehaviourGraph()->AddGeneralCornerRow({corner, 0}, plates.first, plates.second);
    GetBehaviourGraph()->AddGeneralCornerFaces({corner, 0}, collected);
  }
}

void ConfigureManager2::AddConnectedCoincidentThicknessFaces(Tag face, Tag plate) {
  if (sheetMetal_.processedCoincidentFaces.count(face)) return;
  std::vector<Tag> faces;
  // Faces that coincide must share one rigidity decision, so they are collected here and decided
  // as a group.
  ToolkitFaceCollectCoincident(GetInteraction()->GetVersion(), face, faces, true, false);
  // The toolkit may return nothing, and the face then forms a group of its own.
  if (faces.empty()) faces.push_back(face);
  ProcessThicknessFaces(faces, plate);
  // The whole group is marked, so reaching any other face of it later does not decide it again.
  sheetMetal_.processedCoincidentFaces.insert(faces.begin(), faces.end());
}

void ConfigureManager2::AddConnectedRigidContourFlangePlates(Tag plate, std::vector<Tag>& plates) {
  // A set, since several flanges can name the same plate; the caller receives each plate once.
  std::set<Tag> rigid;
  auto take = [&](ContourFlange* flange, const std::vector<Tag>& found, int column) {
    if (found.empty()) return;
    ProcessRigidContourFlangePlates(flange, found, column);
    // Every plate of the group is marked for this flange. Reaching the group later through another
    // of its plates does not hand it over again.
    for (Tag p : found) sheetMetal_.processedContourFlangePlates.insert({flange, p});
    rigid.insert(found.begin(), found.end());
  };
  if (const auto* positions = GetContourFlangePlatePositions(plate)) {
    for (const ContourFlangePosition& position : *positions) {
      // The key holds flange and plate together, so a plate shared by two flanges is still looked
      // at once for each.
      if (!sheetMetal_.processedContourFlangePlates.insert({position.first, plate}).second) {
        continue;
      }
      std::vector<Tag> found;
      int column = -1;
      GetRigidContourFlangePlatesFromColumnPlate(plate, position, found, column);
      take(position.first, found, column);
    }
  }
  // The plate may also be the base from which columns of a flange rise. Those columns are looked
  // up from the base, because this plate is not one of their own.
  const BasePlateForColumnsMap& bases = GetBasePlateForColumnsMap();
  if (auto entry = bases.find(plate); entry != bases.end()) {
    TaggedSet<ContourFlange> metSingleBase;
    for (const auto& [flange, index] : entry->second) {
      if (!sheetMetal_.processedContourFlangePlates.insert({flange, plate}).second) continue;
      if (flange->IsSingleBasePlateContourFlange() && !metSingleBase.insert(flange).second) {
        continue;
      }
      std::vector<Tag> found;
      int column = -1;
      GetRigidContourFlangePlatesFromColumnBasePlate(plate, {flange, index}, found, column);
      take(flange, found, column);
    }
  }
  plates.insert(plates.end(), rigid.begin(), rigid.end());
}

// ---- Contour-flange column links and plate do-not-move rules ----

void ConfigureManager2::AddContourFlangeBendConstructionLinks(BendConstruction* construction,
                                                              bool& standalone) {
  // The early returns below leave this true: a bend that no contour flange accounts for is handled
  // as an ordinary connector.
  standalone = true;
  Interaction* interaction = GetInteraction();
  if (interaction->GetContourFlanges().empty()) return;
  const Tag feature = construction->DetermineCPF();
  const std::vector<ContourFlangePosition>* positions = nullptr;
  if (feature == kNullTag || !GetContourFlangeBendPositions(feature, &positions) || !positions ||
      positions->empty()) {
    return;
  }
  standalone = false;
  for (const ContourFlangePosition& position : *positions) {
    ContourFlange* flange = position.first;
    const auto [column, row] = position.second;
    // Once a position asks for the bend to be held, standalone stays true for the rest, but the
    // loop goes on because the links are still needed.
    if (!standalone) standalone = ShouldAddDNMToContourFlangeBendPosition(flange, column, feature);
    const ContourFlangeEditType editType = GetContourFlangeEditType(flange);
    if (editType != ContourFlangeEditTypeRow && editType != ContourFlangeEditTypeNone) continue;
    // Each link has the base column at one end. A bend in column 3 is linked to column 0 only,
    // while a bend in the base column of a flange with 4 columns is linked to columns 1, 2 and 3.
    if (column != 0) {
      AddContourFlangeBendConstructionLink(flange, construction, column, row, 0);
    } else {
      for (int other = 1; other < flange->GetColumnCount(); ++other) {
        AddContourFlangeBendConstructionLink(flange, construction, 0, row, other);
      }
    }
  }
}

void ConfigureManager2::AddContourFlangeBendConstructionLink(ContourFlange* flange,
                                                             BendConstruction* construction,
                                                             int column, int row, int otherColumn) {
  std::pair<Tag, Tag> first{kNullTag, kNullTag};
  std::pair<Tag, Tag> second{kNullTag, kNullTag};
  DetermineContourFlangeBendConstructionEntitiesToLinkToOtherColumn(
      flange, construction, column, row, otherColumn, first, second);
  // The link is filed under the column that is not the base: column 2 against 0 gives 2, and
  // column 0 against 3 gives 3. Both directions of the same link therefore get the same index.
  const int index = column != 0 ? column : otherColumn;
  // A bend can yield two pairs of entities to link. A pair with a null end is dropped by the
  // callee, so one valid pair is enough.
  AddContourFlangeColumnLink(flange, first.first, second.first, index);
  AddContourFlangeColumnLink(flange, first.second, second.second, index);
}

void ConfigureManager2::AddContourFlangeHealPlaneLinks(RefDefPair healPlane, Tag plate,
                                                       Tag connector, bool& standalone) {
  standalone = true;
  if (GetInteraction()->GetContourFlanges().empty()) return;
  std::vector<ContourFlangeCell> positions;
  std::vector<int> rows;
  DetermineRowEditContourFlangePositionsForHealPlanePlateConnectorPair(plate, connector, positions,
                                                                       rows, standalone);
  // positions and rows run in parallel: rows[i] is the bend row that belongs to positions[i].
  for (std::size_t i = 0; i < positions.size(); ++i) {
    ContourFlange* flange = positions[i].first;
    const auto [column, plateRow] = positions[i].second;
    if (column == 0) {
      for (int other = 1; other < flange->GetColumnCount(); ++other) {
        AddContourFlangeHealPlaneLink(flange, healPlane.entity, 0, plateRow, rows[i], other);
      }
    } else {
      AddContourFlangeHealPlaneLink(flange, healPlane.entity, column, plateRow, rows[i], 0);
    }
  }
}

void ConfigureManager2::AddContourFlangeHealPlaneLink(ContourFlange* flange, Tag healPlane,
                                                      int column, int row, int bendRow,
                                                      int otherColumn) {
  // The heal plane of the same bend in the other column is looked for there. Column 0's entity
  // comes first in the link, so a heal plane of another column is the second.
  Tag first = kNullTag;
  Tag second = kNullTag;
  if (!ShouldLinkContourFlangeBendHealPlaneToOtherColumn(flange, healPlane, column != 0, row,
                                                         bendRow, otherColumn, first, second)) {
    return;
  }
  AddContourFlangeColumnLink(flange, first, second, column != 0 ? column : otherColumn);
}

void ConfigureManager2::AddContourFlangeColumnLink(ContourFlange* flange, Tag first, Tag second,
                                                   int column) {
  // The other column may have no matching entity, and a link needs both ends.
  if (first == kNullTag || second == kNullTag) return;
  // The found-data array takes equal records twice, so the links are guarded here.
  if (!sheetMetal_.contourFlangeColumnLinks.insert({flange, {first, second}, column}).second)
    return;
  AddFoundDataThenAddToSolver(ConfigureFoundData(flange, first, second, column));
}

void ConfigureManager2::AddDNMToPlate(Tag plate) {
  // A plate in contour flanges gets the rule only if at least one of its positions asks for it. A
  // plate outside them is not tested and is always offered the rule.
  if (const auto* positions = GetContourFlangePlatePositions(plate)) {
    const bool wanted =
        std::any_of(positions->begin(), positions->end(), [&](const ContourFlangePosition& p) {
          return ShouldAddDNMToContourFlangePlatePosition(p);
        });
    if (!wanted) return;
  }
  ConfigureRule rule(RefDefPair{plate, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  rule.SetExternallyVisible(false);
  // This flag sets the rule apart from the asymmetric do-not-move that ProcessPlateData can make
  // for the same plate.
  rule.SetIsForAsymmetricBond(false);
  // A refused rule gets no cluster here, in contrast to the asymmetric one.
  if (!AddRule(rule)) return;
  AddRuleToSolver(rule);
  DefineRuleCluster(new ConfigureRuleClusterPlateSheetMetalRigidity(
      ClusterBehaviourClassSMDoNotMovePlate, std::vector<ConfigureRule>{rule}, plate));
}

}  // namespace ZELMOUNIT017
