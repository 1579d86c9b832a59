// The elements of a snapshot that belong to the interaction as a whole, written and read alike.

#include <algorithm>
#include <string>
#include <type_traits>

#include "cache/operation_detach_data_unit.h"
#include "configure/framework/configure_options.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/enum_names.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "io/xml_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "model/selection_manager.h"
#include "model/structures/structure_object.h"
#include "options/geometric_find_options.h"
#include "options/setting_ranges.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Carries settings between an interaction's accessors and the attributes of the current element.
class SettingsIO {
 public:
  SettingsIO(Interaction& interaction, SnapshotXMLIO& io) : interaction_(interaction), io_(io) {}

  // An enumeration that is missing, or names no value, reads as 0 whatever its own default, and
  // the setter takes that or refuses it as it would from the application. Any other missing value
  // reads as `whenMissing`.
  template <typename T, typename Answer>
  void operator()(const char* name, T (Interaction::*get)() const, Answer (Interaction::*set)(T),
                  std::type_identity_t<T> whenMissing = {}) const {
    static_assert(!std::is_floating_point_v<T>, "A real-valued setting is read with its range");
    T value = (interaction_.*get)();
    if constexpr (std::is_enum_v<T>) {
      if (io_.IsWriting()) {
        EnumAttributeIO(io_, name, value);
      } else {
        std::string text;
        io_.DoIO(name, text);
        value = static_cast<T>(EnumNames<T>::GetTable().Find(text).value_or(0));
      }
    } else {
      // A call that gives no `whenMissing` gets T{}, which is false for a bool and 0 for an
      // integer. A setting whose default is true therefore has to pass it.
      io_.DoIO(name, value, whenMissing);
    }
    // Writing leaves the interaction untouched. The setter's answer is dropped, so a value that it
    // refuses does not fail the load.
    if (io_.IsReading()) (interaction_.*set)(value);
  }

  // A real-valued setting. One that is missing reads as what the interaction holds already.
  template <typename Answer>
  void operator()(const char* name, double (Interaction::*get)() const,
                  Answer (Interaction::*set)(double), const SettingRange& range) const {
    double value = (interaction_.*get)();
    // The current value is passed twice, as the value to carry and as the one to use when the
    // attribute is missing. If DoIOSetting answers false, the setter is not called and the
    // interaction keeps what it had.
    if (DoIOSetting(io_, name, value, value, range) && io_.IsReading()) {
      (interaction_.*set)(value);
    }
  }

 private:
  Interaction& interaction_;
  SnapshotXMLIO& io_;
};

// Gives both member pointers that a `SettingsIO` call takes: ACCESSORS(MergeFaces) becomes
// &Interaction::GetMergeFaces, &Interaction::SetMergeFaces. An accessor pair that does not follow
// this naming has to be spelled out, as in `DoIOTrackingSwitches`.
#define ACCESSORS(Name) &Interaction::Get##Name, &Interaction::Set##Name

bool DoIOSettings(Interaction& interaction, SnapshotXMLIO& io) {
  // A missing element is the one thing that makes this function answer false; the outcome of a
  // single setting is not passed on.
  const XmlElement element(io, "Options");
  if (!element) return false;
  const SettingsIO setting(interaction, io);
  Version version = interaction.GetVersion();
  // Callbacks are code and cannot be stored, so a snapshot carries just whether they were set. A
  // load hands both flags to RestoreCallbackFlags at the end.
  bool extendsSurfaces = interaction.SurfaceExtensionCallbackIsSet();
  bool recreatesFeatures = interaction.RPFRemoveRecreateCallbacksAreSet();

  setting("exactDragging", ACCESSORS(ExactDragging), true);
  setting("stepFaceType", ACCESSORS(StepFaceTypeDragging));
  setting("stepFaceTypeGeneral", ACCESSORS(StepFaceType));
  setting("previewMode", ACCESSORS(PreviewMode));
  setting("solutionDataMode", ACCESSORS(SolutionDataMode));
  if (io.IsWriting()) EnumAttributeIO(io, "version", version);  // A load has its own.
  setting("growFaceType", ACCESSORS(GrowFaceType));
  setting("adaptiveLiftMode", ACCESSORS(AdaptiveLiftMode));
  // The default here is the interaction's present value, so a snapshot without this attribute
  // leaves the setting as it was.
  setting("includeMutuallyDependentBlends", ACCESSORS(IncludeMutuallyDependentBlends),
          interaction.GetIncludeMutuallyDependentBlends());
  setting("modellingTolerance", ACCESSORS(ModellingTolerance), kModellingToleranceRange);
  setting("betweenStatusChecking", ACCESSORS(BetweenStatusChecking));
  setting("mergeFaces", ACCESSORS(MergeFaces), true);
  setting("configureSolveChecking", ACCESSORS(ConfigureSolveChecking), true);
  setting("useBlendRadiusChangeBehaviourControl", ACCESSORS(UseBlendRadiusChangeBehaviourControl));
  setting("blendRadiusChangeAutomaticRadiusRatio",
          ACCESSORS(BlendRadiusChangeBehaviourAutomaticRadiusRatio),
          kAutomaticBlendRadiusRatioRange);
  setting("positionContourFlangeBends", ACCESSORS(PositionContourFlangeBends));
  setting("connectorAxisType", ACCESSORS(ConnectorAxisType));
  setting("createFoundDataOption", ACCESSORS(CreateFoundDataOption));
  setting("repairDistantClashMode", ACCESSORS(RepairDistantClashMode));
  setting("discoveredCPFUpdateBehaviour", ACCESSORS(DiscoveredCPFUpdateBehaviour));
  io.DoIO("surfaceExtensionCallBackRegistered", extendsSurfaces);
  setting("blendRadiusChangeAutomaticType", ACCESSORS(BlendRadiusChangeBehaviourAutomaticType));
  setting("AllowCallbackBendConstructions", ACCESSORS(AllowCallbackBendConstructions));
  io.DoIO("rpfFallbackCallbacksRegistered", recreatesFeatures);
  // The attribute name is part of the file format and need not match the accessor. Renaming it to
  // match would make existing snapshots read as if the setting were missing, here as true.
  setting("allowSelfCrossingProfileBodies", ACCESSORS(AllowSelfIntersectingProfileBodies), true);
  setting("allowSmallChangeReporting", ACCESSORS(SmallChangeReportingFlag));
  setting("RPFFeaturesMultibodySupportFlag", ACCESSORS(RPFFeaturesMultibodySupportFlag), true);
  setting("updateMethod", ACCESSORS(UpdateMethod));
  setting("profileSolverType", ACCESSORS(ProfileSolverType));
  setting("updateSteppingMode", ACCESSORS(UpdateSteppingMode));
  setting("operationDetachMode", ACCESSORS(OperationDetachMode));

  if (io.IsReading()) interaction.RestoreCallbackFlags(extendsSurfaces, recreatesFeatures);
  return true;
}

#undef ACCESSORS

bool DoIOTrackingSwitches(Interaction& interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, "TrackingManager");
  if (!element) return false;
  const SettingsIO setting(interaction, io);
  setting("trackChanges", &Interaction::TrackingGetTrackChanges,
          &Interaction::TrackingSetTrackChanges, true);
  setting("mergeCallbackData", &Interaction::TrackingGetMergeCallbackData,
          &Interaction::TrackingSetMergeCallbackData);
  setting("reportUpdateData", &Interaction::TrackingGetReportUpdateData,
          &Interaction::TrackingSetReportUpdateData);
  return true;
}

// Older snapshots keep these under the relationship finder. They can be found again, so a snapshot
// is worth having without them.
void DoIOObjectsOfLastFind(Interaction& interaction, SnapshotXMLIO& io) {
  bool isOlderForm = false;
  // The finder reports through `isOlderForm` whether it found the older layout, and the manager is
  // then skipped. Writing leaves the flag false and so uses the newer layout. Neither result is
  // checked.
  if (io.IsReading()) interaction.GetRelationshipFinder().DoIO(io, isOlderForm);
  if (!isOlderForm) interaction.GetNonPersistentObjectManager().DoIO(io);
}

bool DoIOCallbackCreatedObjects(Interaction& interaction, SnapshotXMLIO& io) {
  std::vector<TaggedEntity*> objects = interaction.GetCallbackCreatedObjects();
  if (io.IsWriting() && objects.empty()) return true;
  const XmlElement element(io, "CallbackCreatedObjects");
  // An empty list is saved as no element at all, so a missing element is normal when reading. When
  // writing, it means that the element could not be made.
  if (!element) return io.IsReading();
  if (!DoIOObjectPointers(&interaction, io, "CallbackCreatedObject", "objRef", objects)) {
    return false;
  }
  for (TaggedEntity* object : objects) {
    // A reference that led to no object is null here and is passed over.
    if (object && io.IsReading()) interaction.AddCallbackCreatedObject(object);
  }
  return true;
}

bool DoIORigidGroupsOf(Interaction& interaction, SnapshotXMLIO& io, StructureObject*& structure) {
  DoIOStructureObjectReference(&interaction, io, "TopLevelParent", structure);
  if (!structure) return true;  // The other structures are still read.

  Interaction::RigidObjectGroups groups;
  interaction.GetRigidObjectGroups(structure, groups);
  const bool done = DoIOChildren(io, "RigidGroup", groups, [&](std::vector<Object*>& group) {
    DoIOObjectPointers(&interaction, io, "RigidGroupElement", "referenceRef", group);
    // A reference that found no object costs the group that member, not the load: a group of three
    // with one unresolved comes back with two.
    std::erase(group, nullptr);
    return true;
  });
  if (io.IsReading()) interaction.SetRigidObjectGroups(*structure, groups);
  return done;
}

bool DoIORigidObjectGroups(Interaction& interaction, SnapshotXMLIO& io) {
  std::vector<StructureObject*> structures = interaction.GetStructuresWithRigidObjectGroups();
  if (io.IsWriting() && structures.empty()) return true;
  const XmlElement element(io, "RigidObjectGroupsData");
  if (!element) return io.IsReading();
  // The structure is taken by reference to the pointer, so that a load can fill in the entry that
  // `DoIORigidGroupsOf` resolves.
  return DoIOChildren(io, "RigidObjectGroupsDataElement", structures, [&](StructureObject*& each) {
    return DoIORigidGroupsOf(interaction, io, each);
  });
}

// The element stays empty for a geometry that no part record holds.
bool WriteCreatedGeometry(SnapshotXMLIO& io, Tag geometry) {
  const SLBUtils utils;
  const Tag body = GetOwningBodyTag(geometry);
  int record = 0;
  int index = 0;
  // Geometry in a body is found through the body's record, free geometry through its own.
  if (!io.GetIdsFromTag(body != kNullTag ? body : geometry, record, index)) return true;
  int classToken = utils.GetClassToken(geometry);
  int identifier = utils.EntityGetIdentifier(geometry);
  // Zeros are left out, and entityID is written just for geometry in a body, where class and
  // identifier together pick it out. For a face in the first body of record 4, that gives partRef
  // 4, the class and the identifier, but no bodyIndex.
  return (record == 0 || io.DoIOIDReference("partRef", record)) &&
         (index == 0 || io.DoIO("bodyIndex", index)) &&
         DoIOKernelClassToken(io, "class", classToken) &&
         (body == kNullTag || io.DoIO("entityID", identifier));
}

bool ReadCreatedGeometry(Interaction& interaction, SnapshotXMLIO& io) {
  int record = 0;
  int index = 0;
  if (!io.DoIOIDReference("partRef", record) || !io.DoIO("bodyIndex", index)) return false;
  bool isFree = false;
  Tag geometry = io.GetTagFromIds(record, index, &isFree);
  // For free geometry the ids lead straight to its tag. Otherwise they lead to the body, which is
  // then searched by class and identifier; this is the counterpart of what `WriteCreatedGeometry`
  // stores.
  if (!isFree) {
    int classToken = SLB_CLASS_null;
    int identifier = 0;
    if (!DoIOKernelClassToken(io, "class", classToken) || !io.DoIO("entityID", identifier)) {
      return false;
    }
    geometry = ZELMOBody(geometry).FindEntityByIdentifierAndToken(classToken, identifier);
  }
  // Geometry that is not found is left out of the record without failing the load.
  if (geometry != kNullTag) interaction.RecordCreatedGeometry(geometry);
  return true;
}

bool DoIOCreatedGeometries(Interaction& interaction, SnapshotXMLIO& io) {
  const std::vector<Tag> geometries = interaction.GetCreatedGeometries();
  if (io.IsWriting() && geometries.empty()) return true;
  const XmlElement element(io, "CreatedGeometries");
  if (!element) return io.IsReading();
  int count = static_cast<int>(geometries.size());
  bool done = io.DoIO("count", count);
  // The count comes from the document, so it is checked against the children present before the
  // loop relies on it. `geometries` is indexed just when writing, where the count is its size.
  if (io.IsReading() && !io.HoldsChildren("Geometry", count)) return false;
  // Every geometry is tried, and the element answers as its last one did.
  for (int i = 0; i < count; ++i) {
    const XmlElement child(io, "Geometry");
    if (!child) return false;
    done = io.IsReading() ? ReadCreatedGeometry(interaction, io)
                          : WriteCreatedGeometry(io, geometries[i]);
  }
  return done;
}

bool DoIODetachData(Interaction& interaction, SnapshotXMLIO& io) {
  OperationDetachDataUnit data = interaction.GetOperationDetachData();
  if (!data.DoIO(io)) return false;
  // The data is read into a local and handed over after the whole read has succeeded, so a failed
  // read does not reach the interaction.
  if (io.IsReading()) interaction.SetOperationDetachData(data);
  return true;
}

}  // namespace

bool XMLData::DoIOOptions(Interaction& interaction, SnapshotXMLIO& io) {
  // Kept in a variable so that the tracking switches are carried even when the settings fail;
  // joining the calls directly with && would skip them. A save stops on a false answer, while a
  // load ignores it.
  const bool hasSettings = DoIOSettings(interaction, io);
  return DoIOTrackingSwitches(interaction, io) && hasSettings;
}

bool XMLData::DoIOSessionData(Interaction& interaction, SnapshotXMLIO& io) {
  // On a load this must run after the parts and the objects have been read, because the elements
  // below refer to both. The objects of the last find are the one step whose failure does not show
  // in the answer.
  if (!interaction.GetRelationFinder().DoIO(io)) return false;
  DoIOObjectsOfLastFind(interaction, io);
  return interaction.GetGeometricFindOptions()->DoIO(io) &&
         interaction.GetConfigureOptions()->DoIO(io) &&
         interaction.GetSelectionManager().DoIO(io) &&
         DoIOCallbackCreatedObjects(interaction, io) && DoIORigidObjectGroups(interaction, io) &&
         DoIOCreatedGeometries(interaction, io) && DoIODetachData(interaction, io);
}

}  // namespace ZELMOUNIT017
