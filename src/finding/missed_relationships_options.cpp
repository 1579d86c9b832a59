/*
 * Holds the settings of a search for missed relationships: two lists of plane references and a
 * table of find levels. The lists are stored as tags and turned back into references on each read,
 * so `ApplyTo`, `Compare` and `DoIO` work on the references that can still be found. The setters
 * reach the fields through `Modify()`, whereas reading from XML calls `NotifyModified()` once and
 * then writes the fields directly.
 */
#include "finding/missed_relationships_options.h"

#include <cstring>

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

std::vector<Tag> TagsOfReferences(const std::vector<Reference*>& references) {
  // Null entries are dropped, so the stored list can be shorter than the one given. Order and
  // duplicates are kept.
  std::vector<Tag> tags;
  for (const Reference* reference : references) {
    if (reference) tags.push_back(reference->GetTag());
  }
  return tags;
}

// What the missed-relationships search asks of one entry, given the find options' level.
GeometricFindLevel RaisedLevel(GeometricFindLevel own, GeometricFindLevel current) {
  // The larger enum value wins, so the order of the enumerators matters. Equal levels come back
  // unchanged unless they are All. When `current` is All and `own` is not above it, the answer is
  // One, so `ApplyTo` then brings the find options down.
  if (own >= current) return own == GeometricFindLevelAll ? GeometricFindLevelOne : own;
  return current == GeometricFindLevelAll ? GeometricFindLevelOne : current;
}

}  // namespace

MissedRelationshipsOptions::MissedRelationshipsOptions(Interaction* interaction)
    : Undoable(interaction, ObjectTypeOperationGetMissedRelationshipsOptions) {
  if (interaction) NotifyCreated();
}

MissedRelationshipsOptions* MissedRelationshipsOptions::CreateFromXML(Interaction* interaction,
                                                                      SnapshotXMLIO& io) {
  auto* options = new MissedRelationshipsOptions(interaction);
  if (options->DoIO(io)) return options;
  // The constructor may already have announced the object through NotifyCreated, so it is ended
  // with Destroy() and not simply deleted.
  options->Destroy();
  return nullptr;
}

std::vector<Reference*> MissedRelationshipsOptions::LiveReferences(
    const std::vector<Tag>& tags) const {
  std::vector<Reference*> references;
  for (const Tag tag : tags) {
    // The stored tags are not pruned: one that finds nothing is skipped anew on each read.
    if (Reference* reference = FindReferenceFromTag(tag)) references.push_back(reference);
  }
  return references;
}

std::vector<Reference*> MissedRelationshipsOptions::GetSymmetryPlaneRefs() const {
  return LiveReferences(fields_.symmetryPlanes);
}

void MissedRelationshipsOptions::SetSymmetryPlaneRefs(const std::vector<Reference*>& references) {
  Modify().symmetryPlanes = TagsOfReferences(references);
}

std::vector<Reference*> MissedRelationshipsOptions::GetCoplaxisPlaneRefs() const {
  return LiveReferences(fields_.coplaxisPlanes);
}

void MissedRelationshipsOptions::SetCoplaxisPlaneRefs(const std::vector<Reference*>& references) {
  Modify().coplaxisPlanes = TagsOfReferences(references);
}

GeometricFindLevel MissedRelationshipsOptions::GetFindLevel(
    GeometricFindRelationshipType relationship, GeometricFindGeometryType geometry) const {
  // The table is indexed directly, so both arguments must be below their Max enumerators.
  return fields_.findLevels[relationship][geometry];
}

bool MissedRelationshipsOptions::SetFindLevel(GeometricFindRelationshipType relationship,
                                              GeometricFindGeometryType geometry,
                                              GeometricFindLevel level) {
  // Tested first, so that asking for NotSupported on an unsupported entry answers true. It also
  // returns ahead of `Modify()`, which leaves the fields untouched.
  if (GetFindLevel(relationship, geometry) == GeometricFindLevelNotSupported) return true;
  if (level == GeometricFindLevelNotSupported) return false;
  Modify().findLevels[relationship][geometry] = level;
  return true;
}

void MissedRelationshipsOptions::ApplyTo(GeometricFindOptions& options, ResultType& result) const {
  options.AddSymmetryPlanes(GetSymmetryPlaneRefs());
  options.AddCoplaxisReferences(GetCoplaxisPlaneRefs());
  // A `result` that is not Ok on entry keeps the loop from touching any level, although the planes
  // have been added by then.
  for (int t = 0; t < GeometricFindRelationshipTypeMax && result == ResultTypeOk; ++t) {
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto relationship = static_cast<GeometricFindRelationshipType>(t);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      const GeometricFindLevel current = options.GetFindLevel(relationship, geometry);
      const GeometricFindLevel wanted = RaisedLevel(GetFindLevel(relationship, geometry), current);
      if (wanted == current) continue;
      if (!options.SetFindLevel(relationship, geometry, wanted)) {
        // Levels raised before the refusal stay raised, so a failure leaves the options partly
        // widened.
        result = ResultTypeFailure;
        return;
      }
    }
  }
}

int MissedRelationshipsOptions::Compare(TaggedEntity* other, CompareMode mode) {
  if (const int base = Undoable::Compare(other, mode)) return base;
  auto* same = dynamic_cast<MissedRelationshipsOptions*>(other);
  if (!same) return 1;
  const auto listOrder = [mode](const std::vector<Reference*>& a,
                                const std::vector<Reference*>& b) {
    return CompareObjectLists(AsTaggedEntities(a), AsTaggedEntities(b), mode);
  };
  // Only references that can still be found are compared, so a leftover tag makes no difference
  // between two objects.
  if (const int order = listOrder(GetSymmetryPlaneRefs(), same->GetSymmetryPlaneRefs())) {
    return order;
  }
  if (const int order = listOrder(GetCoplaxisPlaneRefs(), same->GetCoplaxisPlaneRefs())) {
    return order;
  }
  // Bytes are compared, so the sign need not follow the numeric order of the levels. This works
  // only while the table holds its values inline, without pointers.
  return std::memcmp(&fields_.findLevels, &same->fields_.findLevels, sizeof(FindLevelTable));
}

bool MissedRelationshipsOptions::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "MissedRelationshipsOptions");
  if (!element) return false;
  if (io.IsReading()) NotifyModified();
  // The planes are read into local lists and stored as tags only once every part has succeeded. A
  // failed read therefore keeps the old planes, though the levels may already have been reset.
  std::vector<Reference*> symmetry = GetSymmetryPlaneRefs();
  std::vector<Reference*> coplaxis = GetCoplaxisPlaneRefs();
  if (io.IsReading()) fields_.findLevels = DefaultFindLevels();
  const Interaction* interaction = GetInteraction();
  if (!SerializableObject::DoIO(io) ||
      !DoIOObjectPointers(interaction, io, "SymmetryPlaneRefs", "referenceRef", symmetry) ||
      !DoIOObjectPointers(interaction, io, "CoPlaxisPlaneRefs", "referenceRef", coplaxis) ||
      !DoIOFindLevels(io, fields_.findLevels)) {
    return false;
  }
  if (io.IsReading()) {
    fields_.symmetryPlanes = TagsOfReferences(symmetry);
    fields_.coplaxisPlanes = TagsOfReferences(coplaxis);
  }
  return true;
}

}  // namespace ZELMOUNIT017
