/*
 * Holds a contour flange's face references as a grid of columns and rows and answers questions
 * about it by turning references into face tags and those into plates at the time of the call.
 * SetData installs the lists and works out isSingleBasePlate_, which InsertBasePlateRDPs and
 * BuildCachedData later rely on. Connector lookups treat a column as a chain of plates that begins
 * with its base plate. BuildCachedData walks the same chains once to fill reverse indexes from
 * faces, plates and bends to grid positions.
 */
#include "model/sheet_metal/contour_flange.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/references/reference.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

// The contour flange's data, its grid and the plates and connectors of the grid.

namespace ZELMOUNIT017 {
namespace {

using RefDefPairs = std::vector<std::pair<Tag, Instance*>>;

// A null reference becomes the null tag, so callers can pass on the result of a failed grid lookup
// without testing it first.
Tag EntityOf(const Reference* reference) {
  return reference ? reference->GetEntityTag() : kNullTag;
}

void AppendPlateLayerFaceRDPs(int version, Tag plate, RefDefPairs& rdps) {
  std::vector<Tag> faces;
  ToolkitPlateAskLayerFaces(version, plate, faces);
  for (const Tag face : faces) rdps.emplace_back(face, nullptr);
}

}  // namespace

ContourFlange::ContourFlange(Interaction* interaction)
    : Undoable(interaction, ObjectTypeContourFlange) {
  if (interaction) NotifyCreated();
}

// ---- Making

void ContourFlange::SetData(const std::vector<Reference*>& baseFaceRefs,
                            const std::vector<std::vector<Reference*>>& columns,
                            const std::vector<std::vector<Reference*>>& topRowThicknessFaces) {
  ContourFlangeFields& fields = Modify();
  fields.baseFaceRefs = baseFaceRefs;
  fields.columns = columns;
  fields.topRowThicknessFaces = topRowThicknessFaces;
  // One base face may be listed for several columns; the set makes this flange register with it a
  // single time. Null entries are passed over.
  std::set<Reference*> bases;
  for (Reference* base : baseFaceRefs) {
    if (base && bases.insert(base).second) base->AddUsingObject(this);
  }
  // Unlike the base faces, these entries are not deduplicated: each non-null one registers the
  // flange once per appearance.
  for (const auto* lists : {&columns, &topRowThicknessFaces}) {
    for (const std::vector<Reference*>& list : *lists) {
      for (Reference* reference : list) {
        if (reference) reference->AddUsingObject(this);
      }
    }
  }
  isSingleBasePlate_ =
      ComputeIsSingleBasePlate(GetInteraction(), static_cast<int>(columns.size()), baseFaceRefs);
}

bool ContourFlange::ComputeIsSingleBasePlate(Interaction* interaction, int columnCount,
                                             const std::vector<Reference*>& baseFaceRefs) {
  if (baseFaceRefs.size() < 2 || columnCount < 2) return true;
  const Tag first = interaction->FaceGetPlate(EntityOf(baseFaceRefs.front()));
  for (int i = 1; i < columnCount; ++i) {
    // A column beyond the end of the base list is measured against the first base face and so
    // matches it. With 3 columns and 2 bases, column 1 tests base 1 and column 2 tests base 0
    // again.
    const Reference* base =
        i < static_cast<int>(baseFaceRefs.size()) ? baseFaceRefs[i] : baseFaceRefs.front();
    if (interaction->FaceGetPlate(EntityOf(base)) != first) return false;
  }
  return true;
}

// ---- The grid

int ContourFlange::GetColumnCount() const { return static_cast<int>(fields_.columns.size()); }

// The first column speaks for the whole grid, and a flange without columns has 0 rows, which keeps
// row loops from running on it.
int ContourFlange::GetNumRows() const {
  return fields_.columns.empty() ? 0 : static_cast<int>(fields_.columns.front().size());
}

void ContourFlange::GetTopRowThicknessFaces(std::vector<std::vector<Reference*>>& faces) const {
  faces = fields_.topRowThicknessFaces;
}

Reference* ContourFlange::GetReference(int column, int row) const {
  if (column < 0 || column >= GetColumnCount() || row < 0 || row >= GetNumRows()) return nullptr;
  const std::vector<Reference*>& rows = fields_.columns[column];
  // The range test above used the first column's length, so the column's own length is checked
  // again before indexing.
  return row < static_cast<int>(rows.size()) ? rows[row] : nullptr;
}

// Indexes the grid directly, with no range test as in GetReference; callers here stay within the
// column and row counts.
Tag ContourFlange::GetPlate(int column, int row) const {
  return GetInteraction()->FaceGetPlate(EntityOf(fields_.columns[column][row]));
}

Reference* ContourFlange::GetBaseFaceReferenceForColumn(int column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  const std::vector<Reference*>& bases = fields_.baseFaceRefs;
  // A single base face serves every valid column; with several, the list is indexed by column and
  // a column past its end gets null.
  if (bases.size() == 1) return bases.front();
  return column < static_cast<int>(bases.size()) ? bases[column] : nullptr;
}

Tag ContourFlange::GetBaseFaceForColumn(int column) const {
  return EntityOf(GetBaseFaceReferenceForColumn(column));
}

Tag ContourFlange::GetColumnBasePlate(int column) const {
  const Tag face = GetBaseFaceForColumn(column);
  return face == kNullTag ? kNullTag : GetInteraction()->FaceGetPlate(face);
}

ZELMOBody ContourFlange::GetBody() const { return GetOwningBody(GetBaseFaceForColumn(0)); }

void ContourFlange::GetTopRowThicknessFaceTagsForColumn(int column, std::vector<Tag>& faces) const {
  if (column < 0 || column >= static_cast<int>(fields_.topRowThicknessFaces.size())) return;
  for (const Reference* reference : fields_.topRowThicknessFaces[column]) {
    faces.push_back(EntityOf(reference));
  }
}

bool ContourFlange::IsBaseFaceReference(const Reference* reference) const {
  return std::ranges::find(fields_.baseFaceRefs, reference) != fields_.baseFaceRefs.end();
}

// ---- Plates and connectors

void ContourFlange::GetColumnPlates(std::vector<std::vector<Tag>>& plates) const {
  for (int column = 0; column < GetColumnCount(); ++column) {
    std::vector<Tag>& rows = plates.emplace_back();
    for (int row = 0; row < static_cast<int>(fields_.columns[column].size()); ++row) {
      rows.push_back(GetPlate(column, row));
    }
  }
}

int ContourFlange::GetColumnForPlate(Tag plate) const {
  std::vector<std::vector<Tag>> plates;
  GetColumnPlates(plates);
  for (int column = 0; column < static_cast<int>(plates.size()); ++column) {
    if (std::ranges::find(plates[column], plate) != plates[column].end()) return column;
  }
  return -1;
}

// Searches column by column, so the row comes from the first column that holds the plate. When
// none does, rowPlates is left as it was passed in.
void ContourFlange::GetRowForPlate(Tag plate, int& row, std::vector<Tag>& rowPlates) const {
  row = -1;
  std::vector<std::vector<Tag>> plates;
  GetColumnPlates(plates);
  for (const std::vector<Tag>& rows : plates) {
    const auto found = std::ranges::find(rows, plate);
    if (found == rows.end()) continue;
    row = static_cast<int>(found - rows.begin());
    break;
  }
  if (row < 0) return;
  for (const std::vector<Tag>& rows : plates) {
    // A column too short for this row still adds a null tag, so that the appended entries stay in
    // step with the column numbers.
    rowPlates.push_back(row < static_cast<int>(rows.size()) ? rows[row] : kNullTag);
  }
}

// Finds the column of each of the connector's two plates among the row plates, then settles the
// case where one of them is a base plate. For a connector from column 2's base plate to its row 0,
// one plate is found in column 2 and the other nowhere, and the base plate test confirms 2.
int ContourFlange::GetColumnForRowConnector(Tag connector) const {
  Tag a = kNullTag, b = kNullTag;
  ResultType result = ResultTypeOk;
  ToolkitJointAskPlates(GetVersion(), connector, &a, &b, &result);
  if (result != ResultTypeOk) return -1;
  int columnOfA = -1, columnOfB = -1;
  std::vector<std::vector<Tag>> plates;
  GetColumnPlates(plates);
  for (int column = 0; column < static_cast<int>(plates.size()); ++column) {
    for (const Tag plate : plates[column]) {
      if (plate == a) columnOfA = column;
      if (plate == b) columnOfB = column;
    }
    if (columnOfA >= 0 && columnOfB >= 0) break;
  }
  // Equal results mean both plates lie in one column, or that neither was found, in which case
  // this returns -1.
  if (columnOfA == columnOfB) return columnOfA;
  // One plate is not in the grid, so it must be the base plate of the column holding the other.
  // Base plates are kept out of the search above because several columns may share one.
  if (columnOfA < 0) return GetColumnBasePlate(columnOfB) == a ? columnOfB : -1;
  if (columnOfB < 0) return GetColumnBasePlate(columnOfA) == b ? columnOfA : -1;
  return -1;
}

void ContourFlange::GetAllConnectorsInSameRowAs(Tag connector, std::vector<Tag>& connectors) const {
  std::vector<std::vector<Tag>> chains;
  GetColumnPlates(chains);
  for (int column = 0; column < static_cast<int>(chains.size()); ++column) {
    // With the base plate in front, chain position 0 is the base and position n is row n-1, so
    // base connectors and row connectors can be handled alike.
    chains[column].insert(chains[column].begin(), GetColumnBasePlate(column));
  }
  const int column = GetColumnForRowConnector(connector);
  if (column < 0) return;
  Tag a = kNullTag, b = kNullTag;
  ToolkitJointAskPlates(GetVersion(), connector, &a, &b);
  const std::vector<Tag>& own = chains[column];
  const auto atA = std::ranges::find(own, a), atB = std::ranges::find(own, b);
  if (atA == own.end() || atB == own.end()) return;
  // The two positions describe the connector independently of its column: one joining rows 0 and 1
  // gives 1 and 2, in either order, and the same pair is then looked up in each chain.
  const size_t i = atA - own.begin(), j = atB - own.begin();
  for (const std::vector<Tag>& chain : chains) {
    const bool inside = i < chain.size() && j < chain.size();
    // A chain too short for the pair yields a null tag, which keeps the appended list aligned with
    // the columns.
    connectors.push_back(inside ? ToolkitPlatesAskJoint(GetVersion(), chain[i], chain[j])
                                : kNullTag);
  }
}

void ContourFlange::InsertColumnRDPs(int column, RefDefPairs& rdps, bool withThickness,
                                     bool withBase) const {
  if (column < 0 || column >= GetColumnCount()) return;
  const int version = GetVersion();
  for (int row = 0; row < static_cast<int>(fields_.columns[column].size()); ++row) {
    AppendPlateLayerFaceRDPs(version, GetPlate(column, row), rdps);
  }
  if (withThickness && column < static_cast<int>(fields_.topRowThicknessFaces.size())) {
    for (const Reference* reference : fields_.topRowThicknessFaces[column]) {
      // The reference supplies its own entity and instance here, whereas the layer faces of plates
      // are added with a null instance.
      const RefDefPair pair = reference->GetRefDefPair();
      rdps.emplace_back(pair.entity, pair.instance);
    }
  }
  if (withBase) AppendPlateLayerFaceRDPs(version, GetColumnBasePlate(column), rdps);
}

// Row indexes run one past the grid: with 3 rows, 0 to 2 select plates and 3 selects the top-row
// thickness faces. Other values add nothing.
void ContourFlange::InsertRowRDPs(int row, RefDefPairs& rdps) const {
  const int rows = GetNumRows();
  if (row >= 0 && row < rows) {
    for (int column = 0; column < GetColumnCount(); ++column) {
      AppendPlateLayerFaceRDPs(GetVersion(), GetPlate(column, row), rdps);
    }
  } else if (row == rows) {
    for (const std::vector<Reference*>& faces : fields_.topRowThicknessFaces) {
      for (const Reference* reference : faces) rdps.emplace_back(EntityOf(reference), nullptr);
    }
  }
}

void ContourFlange::InsertBasePlateRDPs(RefDefPairs& rdps) const {
  // On a shared base plate column 0 stands for all, which avoids adding the same faces once per
  // column. The min gives 0 for a flange without columns.
  const int columns = isSingleBasePlate_ ? std::min(1, GetColumnCount()) : GetColumnCount();
  for (int column = 0; column < columns; ++column) {
    AppendPlateLayerFaceRDPs(GetVersion(), GetColumnBasePlate(column), rdps);
  }
}

// ---- Configure's index

void ContourFlange::BuildCachedData(ContourFlangeDataCache& cache) const {
  // The cache entries and the direction helpers take a non-const flange pointer, though this
  // method is const.
  auto* self = const_cast<ContourFlange*>(this);
  Interaction* interaction = GetInteraction();
  const int rows = GetNumRows();
  for (int column = 0; column < GetColumnCount(); ++column) {
    const Tag basePlate = GetColumnBasePlate(column);
    std::vector<Tag> chain = {basePlate};
    for (int row = 0; row < rows; ++row) {
      // Testing for row 0 records the thickness faces once per column rather than once per row.
      // They are filed under row index `rows`, one past the last plate row, as in InsertRowRDPs.
      if (row == 0 && column < static_cast<int>(fields_.topRowThicknessFaces.size())) {
        for (const Reference* face : fields_.topRowThicknessFaces[column]) {
          cache.thicknessFacePositions[EntityOf(face)].push_back({self, {column, rows}});
        }
      }
      const Tag plate = GetPlate(column, row);
      cache.platePositions[plate].push_back({self, {column, row}});
      chain.push_back(plate);
    }

    // Keyed by connector index: chain entries 0 and 1, base plate and row 0, give connector 0.
    // Pairs without a bend are left out here and turn into null tags in rowBends below.
    std::map<int, Tag> connectors;
    for (size_t i = 1; i < chain.size(); ++i) {
      const Tag bend =
          ToolkitPlatePairCPFFeature(GetVersion(), chain[i - 1], chain[i],
                                     interaction->GetFeatureMultipleBodyParameters(chain[i - 1]));
      if (bend != kNullTag) connectors[static_cast<int>(i) - 1] = bend;
    }
    for (const auto& [index, bend] : connectors) {
      cache.bendPositions[bend].push_back({self, {column, index}});
    }
    for (int row = 0; row < rows; ++row) {
      const auto found = connectors.find(row);
      // One entry is pushed per column, null tags included, so the list for a row can be indexed
      // by column. This depends on visiting columns in ascending order and on adding each flange
      // to a cache once.
      cache.rowBends[{self, row}].push_back(found == connectors.end() ? kNullTag : found->second);
    }
    cache.basePlateForColumns[basePlate].push_back({self, column});

    Dir direction = kNoDirection;
    // On a shared base plate the plate normal cannot tell columns apart, so the direction of the
    // column's base edge is used; with several base plates, the column's own base plate normal is.
    if (isSingleBasePlate_) {
      ComputeColumnBaseModelEdgeAlignedDirForSingleBaseNearFarSideDetermination(self, column,
                                                                                direction);
    } else {
      ComputeBasePlateNormalForMultiBaseNearFarSideDetermination(self, column, direction);
    }
    // An entry is stored for every column; the direction starts as kNoDirection and the helper's
    // return value is not consulted.
    cache.columnSideDirections[{self, column}] = direction;
  }
}

}  // namespace ZELMOUNIT017
