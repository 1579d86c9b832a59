/*
 * Keeps a flange and the references it holds in step through saving, loading, comparison and loss.
 * One DoIO routine serves both directions: it works on a copy of the fields, and a read commits
 * that copy only after its lists pass the check or prove to be the empty form. Base faces, wall
 * columns and thickness faces share the same references, so releasing them goes through a set that
 * names each reference once. Losing a wall or base face empties the whole flange, while losing a
 * thickness face shortens one list.
 */
#include <algorithm>
#include <set>

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"

// The contour flange as a persistent object: validity, comparison, destruction, the loss of a
// reference, its snapshot form and its test hooks.

namespace ZELMOUNIT017 {
namespace {

using Grid = std::vector<std::vector<Reference*>>;

constexpr const char* kElement = "ContourFlange";
constexpr const char* kReferenceAttribute = "referenceRef";
constexpr const char* kColumn = "Column";
constexpr const char* kThicknessColumn = "ColumnTopRowThicknessFaces";

enum InvalidKind : int { kInvalidGridFace = 0, kInvalidThicknessFace = 1, kInvalidBaseFace = 2 };

// What TestMakeInvalid puts in place of a reference: an address that no interaction knows.
alignas(Reference) char placeholder[1];
// The storage never has a Reference constructed in it, so the result serves as an address to store
// and compare, not as an object to call.
Reference* Placeholder() { return reinterpret_cast<Reference*>(placeholder); }

int CompareReferenceArrays(const std::vector<Reference*>& a, const std::vector<Reference*>& b,
                           TaggedEntity::CompareMode mode) {
  return CompareObjectArrays(AsTaggedEntities(a), AsTaggedEntities(b), mode);
}

// Column by column; the callers compare the numbers of columns first.
int CompareGrids(const Grid& a, const Grid& b, TaggedEntity::CompareMode mode) {
  // The shorter grid sets the bound because Compare runs this even when the column counts differ.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (const int order = CompareReferenceArrays(a[i], b[i], mode)) return order;
  }
  return 0;
}

// Each distinct reference of the lists once.
std::set<Reference*> DistinctReferences(const ContourFlangeFields& fields) {
  // The same reference may stand in several lists; the set keeps callers from releasing it twice
  // for one flange.
  std::set<Reference*> all(fields.baseFaceRefs.begin(), fields.baseFaceRefs.end());
  for (const Grid* grid : {&fields.columns, &fields.topRowThicknessFaces}) {
    for (const std::vector<Reference*>& list : *grid) all.insert(list.begin(), list.end());
  }
  // Callers call through every pointer they get, so empty slots must go. TestDestroyInvalid relies
  // on this when it nulls its slot.
  all.erase(nullptr);
  return all;
}

// One child element per list, each holding its references.
bool DoIOGrid(Interaction* interaction, SnapshotXMLIO& io, const char* name, const char* child,
              Grid& grid) {
  if (io.IsWriting()) {
    for (std::vector<Reference*>& list : grid) {
      const XmlElement element(io, name);
      if (!element || !DoIOObjectPointers(interaction, io, child, kReferenceAttribute, list)) {
        return false;
      }
    }
    return true;
  }
  // A list that cannot be read is left out, which makes the counts disagree further on.
  grid.clear();
  // Each pass opens the next element of that name and closes it at the end of the body; the loop
  // ends when there is none left.
  while (const XmlElement element{io, name}) {
    std::vector<Reference*> list;
    if (DoIOObjectPointers(interaction, io, child, kReferenceAttribute, list)) {
      grid.push_back(std::move(list));
    }
  }
  return true;
}

// Whether the element being read holds neither columns nor thickness lists.
bool HoldsNoGrid(const SnapshotXMLIO& io) {
  return io.GetChildElementCount(kColumn) == 0 && io.GetChildElementCount(kThicknessColumn) == 0;
}

}  // namespace

// Returns a flange that was read in full, or null. NotifyAdded comes before the read, so a failed
// one is taken back through Destroy.
ContourFlange* ContourFlange::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  auto* flange = new ContourFlange(interaction);
  flange->NotifyAdded();
  if (!flange->DoIO(io)) {
    flange->Destroy();
    return nullptr;
  }
  return flange;
}

// The result reflects the whole list passed in: entries already in `objects` make it false even if
// this flange adds none.
bool ContourFlange::CheckValidity(std::vector<TaggedEntity*>& objects,
                                  std::vector<InvalidityType>& reasons) {
  SerializableObject::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeContourFlange) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  for (const Grid* grid : {&fields_.columns, &fields_.topRowThicknessFaces}) {
    for (const std::vector<Reference*>& list : *grid) {
      for (const Reference* reference : list) CheckReferencedObject(reference, objects, reasons);
    }
  }
  for (const Reference* reference : fields_.baseFaceRefs) {
    CheckReferencedObject(reference, objects, reasons);
  }
  return objects.empty();
}

int ContourFlange::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<ContourFlange*>(entity);
  if (!other) return 1;
  const ContourFlangeFields& a = fields_;
  const ContourFlangeFields& b = other->fields_;
  const auto count = [](const auto& list) { return static_cast<int>(list.size()); };
  // The braces evaluate every comparison before the loop starts; the loop then returns the first
  // that is not zero, so the order here is the ranking. With equal isOpen and 3 columns against 2,
  // the count gives 1 and outranks any difference inside the columns.
  for (const int order :
       {CompareBool(a.isOpen, b.isOpen), count(a.columns) - count(b.columns),
        count(a.topRowThicknessFaces) - count(b.topRowThicknessFaces),
        count(a.baseFaceRefs) - count(b.baseFaceRefs), CompareGrids(a.columns, b.columns, mode),
        CompareGrids(a.topRowThicknessFaces, b.topRowThicknessFaces, mode),
        CompareReferenceArrays(a.baseFaceRefs, b.baseFaceRefs, mode)}) {
    if (order) return order;
  }
  return 0;
}

// The references are released while the lists still name them, before the base class tears the
// object down.
void ContourFlange::Destroy() {
  for (Reference* reference : DistinctReferences(fields_)) reference->RemoveUsingObject(this);
  TaggedEntity::Destroy();
}

// Walls and base faces are tested first, so a reference that is also a thickness face still
// dissolves the flange. A reference held nowhere changes nothing, and Modify is not called.
void ContourFlange::RemoveReference(ReferenceBase* removed) {
  const auto holds = [removed](const std::vector<Reference*>& list) {
    return std::ranges::find(list, removed) != list.end();
  };
  if (holds(fields_.baseFaceRefs) || std::ranges::any_of(fields_.columns, holds)) {
    // Without one of its walls or its base the grid means nothing: the flange dissolves.
    const std::set<Reference*> all = DistinctReferences(fields_);
    // The set above is a copy made before the lists are cleared; afterwards nothing would tell
    // which references to release. isOpen keeps its value.
    ContourFlangeFields& fields = Modify();
    for (Reference* reference : all) reference->RemoveUsingObject(this);
    fields.baseFaceRefs.clear();
    fields.columns.clear();
    fields.topRowThicknessFaces.clear();
    return;
  }
  for (size_t column = 0; column < fields_.topRowThicknessFaces.size(); ++column) {
    if (!holds(fields_.topRowThicknessFaces[column])) continue;
    std::vector<Reference*>& faces = Modify().topRowThicknessFaces[column];
    removed->RemoveUsingObject(this);
    // Only the entry goes, not the list, even if that leaves it empty: a list's index is its
    // column number. If column 1 loses its sole face, the faces of column 2 must still be found at
    // index 2.
    faces.erase(std::ranges::find(faces, removed));
    return;
  }
}

bool ContourFlange::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !SerializableObject::DoIO(io)) return false;
  Interaction* interaction = GetInteraction();
  ContourFlangeFields read = fields_;
  {
    // The inner scope closes this element before isOpen and the columns, which are its siblings,
    // are read or written.
    const XmlElement bases(io, "BaseFaceRefs");
    if (!bases || !DoIOObjectPointers(interaction, io, "BaseFaceRef", kReferenceAttribute,
                                      read.baseFaceRefs)) {
      return false;
    }
  }
  // Must be asked of the XML itself, since DoIOGrid drops lists it cannot read. Two unreadable
  // columns also end as an empty grid, but here they count as present, so the validity check below
  // still runs.
  const bool gridAbsent = io.IsReading() && HoldsNoGrid(io);
  if (!io.DoIO("isOpen", read.isOpen) ||
      !DoIOGrid(interaction, io, kColumn, "RowRef", read.columns) ||
      !DoIOGrid(interaction, io, kThicknessColumn, "TopRowThicknessRef",
                read.topRowThicknessFaces)) {
    return false;
  }
  if (io.IsWriting()) return true;
  // A flange that lost a wall or its base face keeps no lists, and is written with none. That form
  // alone is taken unchecked; lists that are there, or could not be read, are checked as ever.
  const bool dissolved = gridAbsent && read.baseFaceRefs.empty();
  if (!dissolved && !AreSnapshotListsValid(interaction, read.baseFaceRefs, read.columns,
                                           read.topRowThicknessFaces)) {
    return false;
  }
  // Until here fields_ has not been touched, so each earlier failure leaves the flange with the
  // lists it had.
  fields_.isOpen = read.isOpen;
  SetData(read.baseFaceRefs, read.columns, read.topRowThicknessFaces);
  return true;
}

// ---- Test support

void ContourFlange::TestSetIsOpen() { Modify().isOpen = true; }

// Gives the address of a live entry, or null if the list concerned is empty. The address holds
// only until that vector is changed. Grid and thickness faces come from the last column, first
// entry.
Reference** ContourFlange::InvalidSlot(int kind) {
  ContourFlangeFields& fields = fields_;
  switch (kind) {
    case kInvalidGridFace:
      if (!fields.columns.empty() && !fields.columns.back().empty()) {
        return &fields.columns.back().front();
      }
      return nullptr;
    case kInvalidThicknessFace: {
      // With no columns this wraps round to the largest size_t; the empty test that leads the next
      // condition stops it from being used as an index.
      const size_t column = fields.columns.size() - 1;
      if (fields.columns.empty() || column >= fields.topRowThicknessFaces.size() ||
          fields.topRowThicknessFaces[column].empty()) {
        return nullptr;
      }
      return &fields.topRowThicknessFaces[column].front();
    }
    case kInvalidBaseFace:
      return fields.baseFaceRefs.empty() ? nullptr : &fields.baseFaceRefs.front();
    default:
      return nullptr;
  }
}

void ContourFlange::TestMakeInvalid(int kind) {
  Reference** slot = InvalidSlot(kind);
  if (!slot) return;
  NotifyModified();
  // The flange must leave the real reference's users now, because once the slot is overwritten
  // Destroy can no longer find it there.
  if (*slot) (*slot)->RemoveUsingObject(this);
  *slot = Placeholder();
}

void ContourFlange::TestDestroyInvalid(int kind) {
  // The placeholder must be out of the list before Destroy, which would otherwise call
  // RemoveUsingObject on it. Destroy runs even if there was no slot to clear.
  if (Reference** slot = InvalidSlot(kind); slot && *slot == Placeholder()) *slot = nullptr;
  Destroy();
}

}  // namespace ZELMOUNIT017
