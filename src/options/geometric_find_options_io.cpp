// The find options in snapshots and comparisons.

#include <string>

#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

using Fields = GeometricFindFields;

// ---- The relation-geometry table: one element for each combination that is looked for ----

struct RelationGeometryCell {
  // One cell of the table in the form the file holds it: its three indices, written as enum names,
  // and the level found there.
  FindRelationType relation{};
  FindGeometryType from{};
  FindGeometryType to{};
  int level = 0;
};

// The loops run by relation, then from, then to, so equal tables always give the same list in the
// same order.
std::vector<RelationGeometryCell> CellsLookedFor(const RelationGeometryTable& table) {
  std::vector<RelationGeometryCell> cells;
  for (int relation = 0; relation < FindRelationTypeMax; ++relation) {
    for (int from = 0; from < FindGeometryTypeMax; ++from) {
      for (int to = 0; to < FindGeometryTypeMax; ++to) {
        // A level of zero or less means that the combination is not looked for, so it stays out of
        // the list.
        if (table[relation][from][to] <= 0) continue;
        cells.push_back({static_cast<FindRelationType>(relation),
                         static_cast<FindGeometryType>(from), static_cast<FindGeometryType>(to),
                         table[relation][from][to]});
      }
    }
  }
  return cells;
}

// False for a combination that does not exist.
bool Store(const RelationGeometryCell& cell, RelationGeometryTable& table) {
  // The indices come from a file and must be in range before they reach the table. Testing the
  // larger of the two geometry types covers both.
  if (cell.relation >= FindRelationTypeMax || std::max(cell.from, cell.to) >= FindGeometryTypeMax) {
    return false;
  }
  int& level = table[cell.relation][cell.from][cell.to];
  // The level already in place tells whether the combination exists, so the table must hold its
  // defaults before the first cell is stored.
  if (level == kNoSuchRelationGeometry) return false;
  level = cell.level;
  return true;
}

// Writing goes through a list filled beforehand, which stays empty for the equivalence class
// algorithm. Reading stores each cell in the table from within the callback, and the list is then
// dropped.
bool AsRelationGeometryTable(SnapshotXMLIO& io, const char* key, Fields& fields) {
  std::vector<RelationGeometryCell> cells;
  if (io.IsReading()) {
    // Cells from the file replace single levels, and those it does not name keep the defaults set
    // here. The relation type switches are reset along with them because their own row in the
    // settings is not stored.
    fields.relationGeometryLevels = DefaultRelationGeometryLevels();
    fields.relationTypeSwitches = DefaultRelationTypeSwitches();
    fields.geometryTypeSwitches = DefaultGeometryTypeSwitches();
  } else if (fields.algorithm != GeometricFindAlgorithmEquivalenceClassBased) {
    cells = CellsLookedFor(fields.relationGeometryLevels);
  }
  return DoIOChildren(io, key, cells, [&](RelationGeometryCell& cell) {
    // Store comes last in the chain, so a cell touches the table only after its names and level
    // have been read without failure.
    return EnumAttributeIO(io, "relationType", cell.relation) &&
           EnumAttributeIO(io, "fromGeomType", cell.from) &&
           EnumAttributeIO(io, "toGeomType", cell.to) && io.DoIO("level", cell.level) &&
           (io.IsWriting() || Store(cell, fields.relationGeometryLevels));
  });
}

// It counts only for the algorithm that reads it.
int CompareRelationGeometryTables(const Fields& a, const Fields& b) {
  return a.algorithm == GeometricFindAlgorithmRelationBased
             ? Exactly(a.relationGeometryLevels, b.relationGeometryLevels)
             : 0;
}

// ---- The find levels: a grid, padded so that its columns line up in the file ----

using FindLevelRow = FindLevelTable::value_type;

constexpr std::size_t kRowNameWidth = std::string_view("Perpendicular").size();
constexpr std::size_t kLevelWidth = std::string_view("None").size();

// The smaller of the two sizes is taken off because the subtraction is unsigned: a text of 6 in a
// width of 4 gives 4 - 4 = 0 spaces, not a huge count. A text of 3 gives one space.
std::string Padding(std::string_view text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ');
}

// The padding becomes part of the names handed to the writer. XML allows extra blanks between an
// element's name and its attributes, so a reader still finds the bare names.
bool WriteFindLevelRow(SnapshotXMLIO& io, const std::string& name, const FindLevelRow& row) {
  const XmlElement element(io, (name + Padding(name, kRowNameWidth)).c_str());
  if (!element) return false;
  std::string padding;
  for (int type = 0; type < GeometricFindGeometryTypeMax; ++type) {
    // The key is the blanks owed by the previous level followed by this type's name. It is a copy,
    // so padding can be set anew below while the key stays whole.
    const auto key = padding.append(ShortNameOf(static_cast<GeometricFindGeometryType>(type)));
    const std::string_view level = ShortNameOf(row[type]);
    if (!io.DoIO(key.c_str(), level)) return false;
    padding = Padding(level, kLevelWidth);
  }
  return true;
}

// A missing row is no error: the loop does not run and the row keeps what the caller put there,
// which is the defaults.
bool ReadFindLevelRow(SnapshotXMLIO& io, const std::string& name, FindLevelRow& row) {
  const XmlElement element(io, name.c_str());
  for (int type = 0; element && type < GeometricFindGeometryTypeMax; ++type) {
    const std::string key(ShortNameOf(static_cast<GeometricFindGeometryType>(type)));
    if (!AsOptionalName(io, key.c_str(), row[type])) return false;
  }
  return true;
}

// Older files were written before the tangency of lines and circles could be found.
void SupportTangentCurves(FindLevelTable& levels) {
  // Only a level of NotSupported is raised, to None. Any other level read from the file stands.
  for (const int type : {GeometricFindGeometryTypeLine, GeometricFindGeometryTypeCircle}) {
    GeometricFindLevel& level = levels[GeometricFindRelationshipTypeTangentAtEdge][type];
    if (level == GeometricFindLevelNotSupported) level = GeometricFindLevelNone;
  }
}

// The key goes unused, since DoIOFindLevels names its element itself. That is why the row for the
// levels has a null key.
bool AsFindLevels(SnapshotXMLIO& io, const char*, FindLevelTable& levels) {
  return DoIOFindLevels(io, levels);
}

bool AsExclusions(SnapshotXMLIO& io, const char* key, std::vector<std::vector<Tag>>& lists) {
  if (io.IsReading()) lists.clear();
  const XmlElement element(io, key);
  // A reader takes a missing element as no exclusions, the lists having been cleared above. For a
  // writer it is a failure.
  if (!element) return io.IsReading();
  return DoIOEntityTagArrays(io, "EntitiesToExcludeArray", "EntitiesToExclude", lists);
}

// One row for each setting gives its key, its field, its stored form and its comparison, so
// storing and comparing both follow from this table. A new field takes part in neither until it
// has a row.
const SettingTable<Fields>& Settings() {
  static const SettingTable<Fields> table = {
      {"createRelations", &Fields::createRelations, AsFlag(false), NotCompared},
      {"geometricFindAlgorithm", &Fields::algorithm, AsName, Exactly},
      {"similarMatchAxes", &Fields::similarMatchAxes, AsFlag(false), Exactly},
      {"symmetryMatchExact", &Fields::symmetryMatchExact, AsFlag(false), Exactly},
      {"findRPFTopols", &Fields::findRPFTopols, AsFlag(true), NotCompared},
      {"preferSymmetry", &Fields::preferSymmetry, AsFlag(false), NotCompared},
      {"useAllVirtualGeomReferences", &Fields::useAllVirtualGeoms, AsFlag(true), Exactly},
      {"shellLikeMode", &Fields::shellLikeMode, AsName, NotCompared},
      {"findConnectedCoplaxis", &Fields::findConnectedCoplaxis, AsFlag(true), NotCompared},
      {"selfSymmetricBehaviour", &Fields::selfSymmetricBehaviour, AsName, Exactly},
      {"findGeometricMirrorsMode", &Fields::mirrorsMode, AsName, Exactly},
      {"findGeometricChamfers", &Fields::findChamfers, AsFlag(false), Exactly},
      {"findGeometricChamfersMinUnderRatio", &Fields::chamferMinUnderRatio,
       AsNumberIn(kChamferMinUnderRatioRange, 3.0), Exactly},
      {"minimalOffsetSizeRatio", &Fields::minimumOffsetSizeRatio,
       AsNumberIn(kMinimumOffsetSizeRatioRange, 5.0), AsLengths},
      {"findRectangularPatternOccurrencesType", &Fields::rectangularOccurrences, AsName, Exactly},
      {"ignoreProfileVertexSymmetry", &Fields::ignoreProfileVertexSymmetry, AsFlag(true), Exactly},
      {"CoplaxisRef", &Fields::coplaxisReferences, AsReferences, ObjectsInAnyOrder},
      {"SymmetryRef", &Fields::symmetryPlanes, AsReferences, ObjectsInAnyOrder},
      {"LocalVirtualGomRef", &Fields::localVirtualGeoms, AsReferences, ObjectsInAnyOrder},
      {"GlobalVirtualGomRef", &Fields::globalVirtualGeoms, AsReferences, ObjectsInAnyOrder},
      {"FindRelationsOption", kAllFields, AsRelationGeometryTable, CompareRelationGeometryTables},
      {"findGeometricBlends", &Fields::findBlends, AsFlag(true), Exactly},
      {nullptr, &Fields::findLevels, AsFindLevels, Exactly},
      {"findGeometricSlotdogsMode", &Fields::slotdogsMode, AsName, Exactly},
      {"EntitiesToExcludeArrayArray", &Fields::entitiesToExclude, AsExclusions,
       CompareEntityArrayLists},
      {nullptr, &Fields::relationTypeSwitches, NotStored, Exactly},
  };
  return table;
}

}  // namespace

bool DoIOFindLevels(SnapshotXMLIO& io, FindLevelTable& levels) {
  // The defaults go in first, so a file without the element, or without some of its rows, still
  // leaves a complete table.
  if (io.IsReading()) levels = DefaultFindLevels();
  const XmlElement element(io, "GeometricFindData");
  if (!element) return io.IsReading();

  for (int type = 0; type < GeometricFindRelationshipTypeMax; ++type) {
    const std::string name(ShortNameOf(static_cast<GeometricFindRelationshipType>(type)));
    const bool done = io.IsWriting() ? WriteFindLevelRow(io, name, levels[type])
                                     : ReadFindLevelRow(io, name, levels[type]);
    if (!done) return false;
  }
  // This must follow the rows, which could otherwise put NotSupported back.
  if (io.IsReading()) SupportTangentCurves(levels);
  return true;
}

// A null other is never equal. Otherwise the answer is true when no row of the table reports a
// difference, whatever the settings marked NotCompared hold.
bool GeometricFindOptions::Compare(const GeometricFindOptions* other,
                                   TaggedEntity::CompareMode mode) const {
  return other && Settings().Compare(fields_, other->fields_, mode) == 0;
}

bool GeometricFindOptions::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "GeometricFindOptions");
  return element ? DoIOContent(io) : io.IsReading();
}

bool GeometricFindOptions::DoIOContent(SnapshotXMLIO& io) {
  // Reading fills the fields directly and not through a setter, so the change is reported here,
  // before the first field is overwritten.
  if (io.IsReading()) NotifyModified();
  return Settings().DoIO(io, fields_, GetInteraction());
}

}  // namespace ZELMOUNIT017
