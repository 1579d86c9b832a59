/*
 * Rebuilds the objects of an interaction from a snapshot, driven by two tables that pair an
 * element name with a function that reads one such element. The order of the rows, not the order
 * of elements in the snapshot, decides what is made first. ReadSnapshotObjects reads the first
 * table, checks that no link between objects is still open, and only then reads the second. A
 * failure at any point ends the work with false.
 */
#include "io/object_factories.h"

#include <span>

#include "finding/missed_relationships_options.h"
#include "io/snapshot_xml_io.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/sheet_metal/wrap_cut.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/copy_cut_paste.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/feature_find_options.h"
#include "options/feature_options.h"
#include "options/offset_faces.h"
#include "options/persistent_data_options.h"
#include "options/replace_options.h"
#include "options/sheet_metal_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"
#include "options/wire_body_options.h"
#include "update/section.h"
#include "update/section_options.h"

namespace ZELMOUNIT017 {
namespace {

// FACTORY uses the name of the class as the element name, so renaming a class also changes which
// elements are read. Where the two names differ the row is written out, as for Part, whose
// elements are called "InteractionPart".
struct Factory {
  const char* elementName;
  bool (*read)(Interaction* interaction, SnapshotXMLIO& io);
};

// Gives the CreateFromXML of each class the one signature that the table can hold. The pointer is
// only tested and then dropped, so the new object has to be registered by CreateFromXML itself, as
// ReadAndRegister does.
template <typename T>
bool Read(Interaction* interaction, SnapshotXMLIO& io) {
  return T::CreateFromXML(interaction, io) != nullptr;
}

// clang-format off
#define FACTORY(Class) {#Class, Read<Class>}

// These may leave links to objects that come later, as long as those are in this table too.
constexpr Factory kLinkedClasses[] = {
    FACTORY(Profile),
    FACTORY(ThreeDSketch),
    {"InteractionPart", Read<Part>},
    FACTORY(Instance),
    FACTORY(Reference),
    FACTORY(VirtualVertex),
    FACTORY(Loop),
    FACTORY(LoopReference),
    FACTORY(Relation),
    {"UserDefinedFacePattern", Read<UserDefinedPattern>},
    {"RectangularFacePattern", Read<RectangularPattern>},
    {"CircularFacePattern", Read<CircularPattern>},
    FACTORY(Section),
    FACTORY(SectionGenerateGeometryOptions),
    FACTORY(ShellOptions),
    FACTORY(OffsetFacesOptions),
    FACTORY(ReorderBlendsOptions),
    FACTORY(ReplaceFacesWithSheetOptions),
    FACTORY(ExtractBodyPersistentDataOptions),
    FACTORY(RestoreBodyPersistentDataOptions),
    FACTORY(RemoveFaceShellPersistentDataOptions),
    FACTORY(BodyIsPasteToolOptions),
    FACTORY(CopyOptions),
    FACTORY(CutOptions),
    FACTORY(PasteOptions),
    FACTORY(DeleteFacesOptions),
    FACTORY(Mirror),
    FACTORY(Rule),
    FACTORY(EquivalenceClass),
    FACTORY(EquivalenceClassReference),
};

// These can count on all objects of the first table, with their links complete. Rows are read from
// top to bottom here too, so FoundData is made before FoundDataMember. No check for open links
// follows this table, so a class that may link to later objects belongs in the first one.
constexpr Factory kLaterClasses[] = {
    FACTORY(CoplaxisPlane),
    FACTORY(FoundData),
    FACTORY(FoundDataMember),
    FACTORY(ReplaceOptions),
    FACTORY(TaperOptions),
    FACTORY(MakeOffsetOptions),
    FACTORY(PlateOptions),
    FACTORY(ConnectorOptions),
    FACTORY(MakeFeatureOptions),
    FACTORY(IdentifyChamfersOptions),
    FACTORY(EditChamfersOptions),
    FACTORY(CoordinateSystem),
    FACTORY(FeatureSetUndersOptions),
    FACTORY(FeatureRestoreTopolsOptions),
    FACTORY(FeatureRemoveTopolsOptions),
    FACTORY(CreateOffsetOptions),
    FACTORY(IdentifyBlendsOptions),
    FACTORY(BodyExpandConstructionBodiesOptions),
    FACTORY(MissedRelationshipsOptions),
    FACTORY(BendConstruction),
    FACTORY(FindGeometricHoleFeaturesOptions),
    FACTORY(FindGeometricCloneFeaturesOptions),
    FACTORY(FindGeometricChamfersOptions),
    FACTORY(FindGeometricFeaturePatternsOptions),
    FACTORY(PlateConstruction),
    FACTORY(DeleteProfileEdgesOptions),
    FACTORY(ContourFlange),
    FACTORY(Corner),
    FACTORY(WrapCut),
    FACTORY(ControlPoint),
    FACTORY(InterpolationPoint),
    FACTORY(CreateWireBodiesOptions),
};

#undef FACTORY
// clang-format on

bool ReadClasses(std::span<const Factory> factories, Interaction& interaction, SnapshotXMLIO& io) {
  // All elements of one class are read before any of the next, so each Part exists before the
  // first Instance is read, wherever they stand in the snapshot.
  for (const Factory& factory : factories) {
    // The count is taken once, before the first read, and each turn reads one element. With three
    // Relation elements, `left` goes 3, 2, 1. A class without elements is skipped.
    for (int left = io.GetChildElementCount(factory.elementName); left > 0; --left) {
      // Objects that were made before the failure are not removed here.
      if (!factory.read(&interaction, io)) return false;
    }
  }
  return true;
}

}  // namespace

bool ReadSnapshotObjects(Interaction& interaction, SnapshotXMLIO& io) {
  // The order of the tests matters: links may stay open during the first pass and are judged only
  // when it is over. One that is still open then names an object that was not read, and the load
  // fails although each element could be read.
  return ReadClasses(kLinkedClasses, interaction, io) && !io.HasPendingIdLinks() &&
         !io.HasPendingIdListLinks() && ReadClasses(kLaterClasses, interaction, io);
}

}  // namespace ZELMOUNIT017
