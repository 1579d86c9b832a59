/*
 * Holds pairs of face sides kept at a fixed thickness and passes a change of one side on to the
 * other. OffsetData is one such pair: it reads and writes itself, caches rules found on its faces,
 * and as a connection turns a face change into dependent offset operations. OffsetDataArray owns
 * its offsets and finds them by face through two maps, one for opposed and one for the remaining
 * alignments, whose values are positions in the offset list. Those positions hold because offsets
 * are appended at the end and the list is emptied together with both maps.
 */
#include "configure/framework/offset_data.h"

#include <algorithm>

#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/configure_connection.h"
#include "foundation/tolerance.h"
#include "io/entity_io.h"
#include "io/snapshot_xml_io.h"
#include "model/equivalence/found_data_manager.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/offsets.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {

namespace {

// The precision at which a thickness is written.
constexpr int kThicknessPrecision = 16;

// A dependent offset of each usable face of `followers` from the first usable face of `leaders`.
void AppendDependentOffsets(FaceChanger& changer, const std::vector<Tag>& leaders,
                            const std::vector<Tag>& followers, double value,
                            GYX_offset_type alignment, const ConfigureConnectionArray& connections,
                            std::vector<Tag>& newFaces,
                            std::vector<GYXFaceChangeOperationData*>& newOperations) {
  // One usable leader stands for its whole side, since every follower is defined relative to a
  // single reference face. Without a usable leader nothing is generated, and the caller is not
  // told.
  const auto reference = std::ranges::find_if(
      leaders, [&connections](Tag face) { return connections.IsPropagationTarget(face); });
  if (reference == leaders.end()) return;
  for (const Tag face : followers) {
    if (!connections.IsPropagationTarget(face)) continue;
    GYXFaceChangeOperationData* operation = GYXFaceChangeOperationData::Create(changer);
    GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
        *operation, value, alignment, *reference, GYXFaceChangeTypeOffset);
    // Faces and operations are appended in step, so the entry at one position of the first list
    // belongs to the same position of the second. Skipping a follower must skip both.
    newFaces.push_back(face);
    newOperations.push_back(operation);
  }
}

void AppendSorted(const std::vector<Tag>& faces, std::set<Tag>& into) {
  into.insert(faces.begin(), faces.end());
}

}  // namespace

// ---- The offset ----

OffsetData::~OffsetData() = default;

// The rule cache is left out, so a copy looks its rules up afresh. A new data member has to be
// added by hand both here and in the assignment.
OffsetData::OffsetData(const OffsetData& other)
    : OldConfigureConnection(other.GetConfigureConnectionType()),
      side1_(other.side1_),
      side2_(other.side2_),
      thickness_(other.thickness_),
      alignment_(other.alignment_),
      fixDominantSide_(other.fixDominantSide_) {}

OffsetData& OffsetData::operator=(const OffsetData& other) {
  if (this == &other) return *this;
  side1_ = other.side1_;
  side2_ = other.side2_;
  thickness_ = other.thickness_;
  alignment_ = other.alignment_;
  fixDominantSide_ = other.fixDominantSide_;
  type_ = other.type_;
  purity_ = other.purity_;
  return *this;
}

void OffsetData::GetAllFaces(std::vector<Tag>& faces) const {
  faces.insert(faces.end(), side1_.begin(), side1_.end());
  faces.insert(faces.end(), side2_.begin(), side2_.end());
}

void OffsetData::SwapSides() { side1_.swap(side2_); }

bool OffsetData::IsEquivalent(const OffsetData& a, const OffsetData& b) {
  // Each side is compared as an unordered list, and the pair is tried both ways round. Sides {1,
  // 2} and {3} match {3} and {2, 1}, but not {1} and {2, 3}, because faces may not move between
  // sides.
  const auto sidesAre = [&a](const std::vector<Tag>& first, const std::vector<Tag>& second) {
    return std::ranges::is_permutation(a.side1_, first) &&
           std::ranges::is_permutation(a.side2_, second);
  };
  return IsLinearEqual(a.thickness_, b.thickness_) && a.alignment_ == b.alignment_ &&
         (sidesAre(b.side1_, b.side2_) || sidesAre(b.side2_, b.side1_));
}

bool OffsetData::DoIO(SnapshotXMLIO& io) {
  // The count is asked before any element is opened, so the older name is tried only when reading
  // finds no element of the current name. The alignment then keeps the value the object already
  // had, opposed on a default-constructed one.
  if (io.IsReading() && io.GetChildElementCount("OffsetData") == 0) {
    // Older snapshots kept walls as shell clusters, without an alignment.
    XmlElement element(io, "ShellClusterData");
    if (!element) return false;
    return io.DoIO("thickness", thickness_, kThicknessPrecision) &&
           DoIOEntityTagArray(io, "side1Face", side1_) &&
           DoIOEntityTagArray(io, "side2Face", side2_);
  }
  XmlElement element(io, "OffsetData");
  if (!element) return false;
  // The enumeration travels through a plain integer, which is turned back only after every field
  // has been read. The chain of conditions stops at the first field that fails, and its order is
  // the order of the fields in the snapshot.
  int alignment = alignment_;
  const bool done = io.DoIO("thickness", thickness_, kThicknessPrecision) &&
                    DoIOEntityTagArray(io, "side1Face", side1_) &&
                    DoIOEntityTagArray(io, "side2Face", side2_) && io.DoIO("alignment", alignment);
  if (done && io.IsReading()) alignment_ = static_cast<GYX_offset_type>(alignment);
  return done;
}

bool OffsetData::FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                                  ConfigureRule& out) {
  std::vector<Tag> faces;
  GetAllFaces(faces);
  // The cache is handed over with the faces so that a rule found there can be answered later by
  // type without another search.
  return FindExistingRuleOnFaces(manager, rule, faces, ruleCache_, out);
}

bool OffsetData::CheckClusterCacheForRuleOfType(RuleType type, ConfigureRule& rule) const {
  const auto found = ruleCache_.find(type);
  if (found == ruleCache_.end()) return false;
  rule = found->second;
  return true;
}

void OffsetData::AddExistingRuleOfTypeToCache(RuleType type, const ConfigureRule& rule) const {
  // Inserting does not overwrite, so a second rule of the same type is dropped and the first one
  // keeps answering.
  ruleCache_.emplace(type, rule);
}

// ---- As a connection ----

void OffsetData::ConfigureConnectionGYXPropagationWithoutDependentOperations(
    FaceChanger& changer, Tag face, GYXFaceChangeOperationData*, std::vector<Tag>& newFaces,
    std::vector<GYXFaceChangeOperationData*>& newOperations, ConfigureConnectionArray& connections,
    FaceGroups& equivalentFaces, FaceGroups& dependentFaces) const {
  // A face on neither side is carried as if it were on side 2.
  const bool onSide1 = std::ranges::find(side1_, face) != side1_.end();
  const std::vector<Tag>& own = onSide1 ? side1_ : side2_;
  const std::vector<Tag>& other = onSide1 ? side2_ : side1_;
  const bool aligned = alignment_ == GYX_offset_aligned_c;
  // The sign depends on which side leads. For an aligned offset of thickness 2, side 2 follows
  // side 1 at +2 and side 1 follows side 2 at -2, whichever side the changed face is on. For other
  // alignments both directions use +2.
  const double forward = !onSide1 && aligned ? -thickness_ : thickness_;
  const double backward = aligned ? -forward : forward;

  // Operations are made in both directions, so each side can follow the other. The group maps
  // below record the same relation for all faces, including those that are not propagation
  // targets.
  AppendDependentOffsets(changer, own, other, forward, alignment_, connections, newFaces,
                         newOperations);
  AppendDependentOffsets(changer, other, own, backward, alignment_, connections, newFaces,
                         newOperations);

  // Faces of one side are linked as equivalent to one another, while faces across the thickness
  // are recorded as dependent, in both directions.
  LinkTagsInTagSetMap(equivalentFaces, own);
  LinkTagsInTagSetMap(equivalentFaces, other);
  for (const Tag ownFace : own) AddTagsToTagSetMap(dependentFaces, ownFace, other);
  for (const Tag otherFace : other) AddTagsToTagSetMap(dependentFaces, otherFace, own);
}

bool OffsetData::ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                                 ConfigureManager2*) const {
  std::vector<Tag> faces;
  GetAllFaces(faces);
  // Partners on the entity's own side are next steps too, not just those across the thickness. An
  // entity in neither side gets all the faces.
  for (const Tag face : faces) {
    if (face != entity) nextEntities.push_back(face);
  }
  return true;
}

bool OffsetData::ConfigureConnectionIsConfigured(Solver* solver) const {
  bool configured = false;
  // The flag starts false and the solver fills it in, so without a solver the offset counts as not
  // configured.
  if (solver) solver->IsOffsetDataConfigured(*this, configured);
  return configured;
}

bool OffsetData::IsRelaxed(Interaction* interaction) const {
  return interaction && interaction->GetFoundDataManager().IsRelaxed(*this);
}

bool OffsetData::IsOperationConnection(Interaction* interaction) const {
  if (operationConnection_ != kNotYetKnown) return operationConnection_ == kOperation;
  const OperationsManager* operations = interaction ? interaction->GetOperationsManager() : nullptr;
  // The first face speaks for its side, and an empty side is no seed. The lambda uses the
  // operations manager unchecked, so the test for null below has to come first.
  const auto isThicknessSeed = [operations](const std::vector<Tag>& side) {
    return !side.empty() && operations->IsSeedOfOperationType11(side.front());
  };
  const bool operation = operations && (isThicknessSeed(side1_) || isThicknessSeed(side2_));
  operationConnection_ = operation ? kOperation : kNotOperation;
  return operation;
}

// ---- The array ----

OffsetDataArray& OffsetDataArray::operator=(const OffsetDataArray& other) {
  if (this == &other) return *this;
  Clear();
  // The offsets are cloned in their order, which is why both index maps can be taken over
  // unchanged afterwards.
  for (const OffsetData* offset : other.offsets_) offsets_.push_back(new OffsetData(*offset));
  alignedIndex_ = other.alignedIndex_;
  opposedIndex_ = other.opposedIndex_;
  return *this;
}

void OffsetDataArray::Clear() {
  for (OffsetData* offset : offsets_) delete offset;
  offsets_.clear();
  alignedIndex_.clear();
  opposedIndex_.clear();
}

void OffsetDataArray::AddOffsetData(const OffsetData& data, ConfigureConnectionArray* connections) {
  const int index = static_cast<int>(offsets_.size());
  offsets_.push_back(new OffsetData(data));
  auto& byFace = data.GetAlignment() == GYX_offset_opposed_c ? opposedIndex_ : alignedIndex_;
  std::vector<Tag> faces;
  data.GetAllFaces(faces);
  // A later offset takes over a face already indexed under the same alignment. If offsets 0 and 1
  // are both opposed and hold face 7, face 7 leads to 1, while offset 0 stays in the list.
  for (const Tag face : faces) byFace[face] = index;
  if (connections) connections->RegisterConnection(offsets_.back());
}

OffsetData* OffsetDataArray::GetAt(int index) const {
  return index >= 0 && index < Count() ? offsets_[index] : nullptr;
}

std::uint64_t OffsetDataArray::GetOffsetDataArray(std::vector<OffsetData*>* offsets) const {
  if (offsets) *offsets = offsets_;
  return offsets_.size();
}

bool OffsetDataArray::GetOffsetDataPointers(Tag face, std::vector<OffsetData*>* offsets) const {
  if (offsets) offsets->clear();
  bool found = false;
  // At most two offsets come back, one from each map, with the opposed one in front.
  for (const auto* index : {&opposedIndex_, &alignedIndex_}) {
    const auto entry = index->find(face);
    if (entry == index->end()) continue;
    found = true;
    if (offsets) offsets->push_back(offsets_[entry->second]);
  }
  return found;
}

bool OffsetDataArray::GetOffsetDataConst(Tag face, std::vector<const OffsetData*>* offsets) const {
  std::vector<OffsetData*> found;
  const bool any = GetOffsetDataPointers(face, &found);
  if (offsets) offsets->assign(found.begin(), found.end());
  return any;
}

OffsetData* OffsetDataArray::GetOffsetDataOfType(Tag face, GYX_offset_type alignment) const {
  const auto& index = alignment == GYX_offset_opposed_c ? opposedIndex_ : alignedIndex_;
  const auto entry = index.find(face);
  return entry == index.end() ? nullptr : offsets_[entry->second];
}

bool OffsetDataArray::GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const {
  std::vector<const OffsetData*> holding;
  const bool found = GetOffsetDataConst(face, &holding);
  // The set removes faces shared by the opposed and the aligned offset and sorts the rest. An
  // unknown face leaves the caller's list empty.
  std::set<Tag> all;
  for (const OffsetData* offset : holding) {
    AppendSorted(offset->GetSide1Faces(), all);
    AppendSorted(offset->GetSide2Faces(), all);
  }
  faces.assign(all.begin(), all.end());
  return found;
}

void OffsetDataArray::GetAllOffsetFaces(std::vector<Tag>& faces) const {
  std::set<Tag> all;
  for (const OffsetData* offset : offsets_) {
    AppendSorted(offset->GetSide1Faces(), all);
    AppendSorted(offset->GetSide2Faces(), all);
  }
  faces.assign(all.begin(), all.end());
}

void OffsetDataArray::GetFacesOfImpureOffsets(std::set<Tag>& faces) const {
  faces.clear();
  for (const OffsetData* offset : offsets_) {
    if (offset->IsPure()) continue;
    AppendSorted(offset->GetSide1Faces(), faces);
    AppendSorted(offset->GetSide2Faces(), faces);
  }
}

std::uint64_t OffsetDataArray::GetTotalFaceCount() const {
  return alignedIndex_.size() + opposedIndex_.size();
}

int OffsetDataArray::FindAndAddOffsetData(Interaction* interaction, const std::vector<Tag>& faces) {
  int added = 0;
  for (const Tag face : faces) {
    // Known faces are skipped before their records are fetched, so all records of one new face are
    // still considered together. With faces {1, 2} and a record holding 1 and 2 on one side and 3
    // on the other, face 1 adds it and face 2 is then already known.
    if (alignedIndex_.contains(face) || opposedIndex_.contains(face)) continue;
    std::vector<ZELMOOffsetData> records;
    if (!interaction->FaceGetOffsetData(face, records)) continue;
    for (const ZELMOOffsetData& record : records) {
      std::vector<Tag> ownSide;
      std::vector<Tag> otherSide;
      record.GetFaces(face, ownSide, otherSide);
      // An offset between two of the given faces moves as they do; it carries nothing along.
      const bool betweenGiven = std::ranges::any_of(otherSide, [&faces](Tag other) {
        return std::ranges::find(faces, other) != faces.end();
      });
      if (betweenGiven) continue;
      AddOffsetData(OffsetData(ownSide, otherSide, record.GetThickness(),
                               ToToolkitOffsetType(record.GetAllignmentType())));
      ++added;
    }
  }
  return added;
}

}  // namespace ZELMOUNIT017
