/*
 * Deletes faces from a body or edges from a profile, under options that can be stored and
 * compared. DoDeleteFaces has the options check themselves and fill the toolkit's record, labels
 * notch blends near the faces if asked, and then calls the model. DoDeleteProfileEdges first
 * widens its list with the blends that depend on the edges, and refuses if these together would
 * take every edge of the body. The setting tables pair a field with a function that reads or
 * writes it and one that compares it; the helpers at the top serve fields with no plain form.
 */
#include "options/delete_options.h"

#include <set>
#include <tuple>

#include "cache/model_data_cache.h"
#include "options/blend_unders.h"
#include "options/setting_forms.h"
#include "session/interaction.h"
#include "session/scoped_model_data_cache.h"
#include "toolkit/call_frame.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

using BlendCaps = std::vector<GYX_blend_delete_caps_s>;

// ---- Snapshots and comparisons ----

bool DoIODeleteType(SnapshotXMLIO& io, GYX_blend_delete_keep& type) {
  constexpr std::string_view kKeep = "GYX_blend_delete_keep_yes_c";
  constexpr std::string_view kDoNotKeep = "GYX_blend_delete_keep_no_c";
  std::string text(type == GYX_blend_delete_keep_yes_c ? kKeep : kDoNotKeep);
  if (!io.DoIO("deletetype", text) || (text != kKeep && text != kDoNotKeep)) return false;
  if (io.IsReading())
    type = text == kKeep ? GYX_blend_delete_keep_yes_c : GYX_blend_delete_keep_no_c;
  return true;
}

// The file format has the raw tags here, which mean nothing in another kernel session.
bool AsBlendCaps(SnapshotXMLIO& io, const char* key, BlendCaps& caps) {
  return DoIOChildren(io, key, caps, [&io](GYX_blend_delete_caps_s& cap) {
    return io.DoIO("blend", cap.blend) && io.DoIO("cappingEntity", cap.capping_entity) &&
           DoIODeleteType(io, cap.delete_type);
  });
}

// Compares the identifiers of blends and capping entities, not their tags, so lists with different
// tags can still match. Position counts: the same two caps in the other order are a difference.
int CompareBlendCaps(const BlendCaps& a, const BlendCaps& b) {
  const auto describe = [](const BlendCaps& caps) {
    const SLBUtils utils;
    std::vector<std::tuple<int, int, int>> rows;
    for (const GYX_blend_delete_caps_s& cap : caps) {
      rows.emplace_back(utils.EntityGetIdentifier(cap.blend),
                        utils.EntityGetIdentifier(cap.capping_entity), cap.delete_type);
    }
    return rows;
  };
  // Caps that differ anywhere answer 1, whichever of the two orders first.
  return FirstDifference({ByCount(a, b), int{describe(a) != describe(b)}});
}

// A dead surface is not written, and so neither are its faces.
bool AsCappings(SnapshotXMLIO& io, const char* key, DeleteFacesFields& fields) {
  const auto doLists = [&](std::vector<Tag>& surfaces, std::vector<std::vector<Tag>>& faces) {
    return DoIOEntityTagArray(io, key, surfaces) &&
           DoIOEntityTagArrays(io, "cappedFacesArray", "cappedFaces", faces);
  };
  // Reading needs no filter, as the two lists were already matched when they were written.
  if (io.IsReading()) return doLists(fields.cappingSurfaces, fields.cappedFaces);

  // Drops the face lists of dead surfaces, so that the lists written still pair up by position.
  // With surfaces {S1, S2}, S1 dead, and faces {A, B}, only B is kept, to go with S2. Without
  // this, A would be read back as the faces of S2. The work is done on a copy, so that writing
  // does not change the options.
  std::vector<std::vector<Tag>> faces;
  for (std::size_t i = 0; i < fields.cappedFaces.size(); ++i) {
    // The index is tested before the surface is read. A face list with no surface at its position
    // is kept.
    if (i >= fields.cappingSurfaces.size() || SLBUtils().IsEntity(fields.cappingSurfaces[i])) {
      faces.push_back(fields.cappedFaces[i]);
    }
  }
  return doLists(fields.cappingSurfaces, faces);
}

int CompareCappings(const DeleteFacesFields& a, const DeleteFacesFields& b) {
  return FirstDifference({EntitiesInOrder(a.cappingSurfaces, b.cappingSurfaces),
                          CompareEntityArrayLists(a.cappedFaces, b.cappedFaces)});
}

bool AsBlendData(SnapshotXMLIO& io, const char* key, std::vector<BlendDataUnit>& blends) {
  return DoIOChildren(io, key, blends, [&io](BlendDataUnit& blend) { return blend.DoIO(io); });
}

int CompareBlendData(const std::vector<BlendDataUnit>& a, const std::vector<BlendDataUnit>& b) {
  // Gives no order between lists of equal length: a difference answers 1 whichever list comes
  // first.
  return FirstDifference({ByCount(a, b), a != b});
}

// ---- Deleting faces ----

GYX_heal ToToolkit(DeleteFacesOptionsHealAction action) {
  switch (action) {
    case DeleteFacesOptionsHealActionNo:
      return GYX_heal_no_c;
    case DeleteFacesOptionsHealActionPlanarCap:
      return GYX_heal_planar_cap_c;
    case DeleteFacesOptionsHealActionCapOnly:
      return GYX_heal_cap_only_c;
    case DeleteFacesOptionsHealActionLaminar:
      return GYX_heal_laminar_c;
    default:
      return GYX_heal_auto_c;
  }
}

// True when there are no caps. With blend faces {F1}, a cap on F2 gives false, and GetOptions then
// refuses the whole set.
bool CapsNameBlendFaces(const DeleteFacesFields& fields) {
  const std::set<Tag> blends(fields.blendFaces.begin(), fields.blendFaces.end());
  return std::ranges::all_of(fields.blendCaps,
                             [&](const auto& cap) { return blends.contains(cap.blend); });
}

// A cache that has a label manager labels the notch blends that it is asked about.
void LabelNotchBlendsAround(Interaction& interaction, const std::vector<Tag>& faces,
                            const std::vector<Tag>& knownBlends,
                            TemporaryNotchBlendLabelManager& labels) {
  std::vector<Tag> neighbours;
  interaction.GetSLBUtils().FacesGetAdjacentFaces(faces, neighbours);
  const std::set<Tag> known(knownBlends.begin(), knownBlends.end());
  // Blends that the caller has listed reach the toolkit in the record's blend faces, so they are
  // not asked about here.
  std::erase_if(neighbours, [&known](Tag face) { return known.contains(face); });
  if (neighbours.empty()) return;

  const ScopedModelDataCache cache(interaction);
  cache->SetTemporaryNotchBlendLabelManager(&labels);
  std::vector<Tag> blends;
  // The query is made for the labelling that it brings about; the list of blends it returns is not
  // used.
  cache->EntityIsBlend(neighbours, blends);
  // The manager belongs to the caller, so the cache must let go of its pointer before this
  // function returns.
  cache->SetTemporaryNotchBlendLabelManager(nullptr);
}

// ---- Deleting edges ----

// Of two arcs that could each be a blend on the other, the blend is the smaller, and curves the
// same way as its under.
bool IsBlendOnArc(Tag blend, Tag arc) {
  const SLBUtils utils;
  Vec blendCentre, arcCentre;
  double blendRadius = 0.0, arcRadius = 0.0;
  utils.GetGeometryData(blend, {.position = &blendCentre, .radius = &blendRadius});
  utils.GetGeometryData(arc, {.position = &arcCentre, .radius = &arcRadius});
  const Tag vertex = utils.EdgesGetCommonVertex(blend, arc);
  // Of two arcs with equal radii neither is a blend on the other. The vertex must be tested before
  // its point is asked for below.
  if (!IsLinearLess(blendRadius, arcRadius) || vertex == kNullTag) return false;

  const Vec joint = utils.VertexGetPoint(vertex);
  // Where the arcs join smoothly, the directions from the two centres to the joint are either the
  // same or opposite. With the joint at (1, 0), a blend centred at (0, 0) and an arc at (-3, 0)
  // give 1, so the blend lies inside the arc's curve and counts. With the arc centred at (5, 0)
  // they give -1, and it does not.
  return Dir(joint - blendCentre).Dot(Dir(joint - arcCentre)) > 0.0;
}

}  // namespace

// Ignores the key it is passed, because it reads and writes two keys of its own. That is why its
// rows in the setting tables have a null key.
bool DeleteMethods::Form(SnapshotXMLIO& io, const char*, DeleteMethods& value) {
  return AsIntegers(io, "mappings", value.mappings) && AsIntegers(io, "methods", value.methods);
}

// The row for capping surfaces works on all the fields, not on one member, since the surfaces and
// their faces must be written and compared together.
auto DeleteFacesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"allowNegated", &Fields::allowNegated, AsFlag(false), Exactly},
      {"healAction", &Fields::healAction, AsName, Exactly},
      {"BlendRecognitionMethod", &Fields::blendRecognitionMethod, AsName, Exactly},
      {"blendFaces", &Fields::blendFaces, AsEntities, EntitiesInOrder},
      {"reportMethods", &Fields::reportMethods, AsFlag(false), Exactly},
      {nullptr, &Fields::methods, DeleteMethods::Form, Exactly},
      {"blendCap", &Fields::blendCaps, AsBlendCaps, CompareBlendCaps},
      {"includeDependentBlends", &Fields::includeDependentBlends, AsFlag(true), Exactly},
      {"cappingSurfaces", kAllFields, AsCappings, CompareCappings},
      {"blendDataUnitVector", &Fields::blendData, AsBlendData, CompareBlendData},
  };
  return table;
}

void DeleteFacesOptions::SetBlendCaps(const BlendCaps& caps) {
  Modify().blendCaps = caps;
  for (const GYX_blend_delete_caps_s& cap : caps) ProcessInput({cap.blend});
}

ResultType DeleteFacesOptions::SetMappings(const std::vector<int>& mappings,
                                           const std::vector<int>& methods) {
  // A refusal comes before Modify and so leaves the stored pair alone. Two empty lists are valid
  // and remove it.
  if (mappings.empty() != methods.empty()) return ResultTypeBadInput;
  Modify().methods = {mappings, methods};
  return ResultTypeOk;
}

// Returns the number of surfaces, which need not be the number of face lists.
int DeleteFacesOptions::GetCappingSurfaces(std::vector<Tag>& surfaces,
                                           std::vector<std::vector<Tag>>& cappedFaces) const {
  surfaces = fields_.cappingSurfaces;
  cappedFaces = fields_.cappedFaces;
  return static_cast<int>(surfaces.size());
}

void DeleteFacesOptions::SetCappingSurfaces(const std::vector<Tag>& surfaces,
                                            const std::vector<std::vector<Tag>>& cappedFaces) {
  Fields& fields = Modify();
  fields.cappingSurfaces = surfaces;
  fields.cappedFaces = cappedFaces;
}

// Both checks come before the record is assigned, so a refusal leaves the caller's record as it
// was.
ResultType DeleteFacesOptions::GetOptions(GYX_FACE_delete_o_s& record) const {
  if (!CapsNameBlendFaces(fields_)) return ResultTypeBadBlendCap;
  // Each surface needs a face list at its own position for the pairing below: two surfaces with
  // one list are refused.
  if (fields_.cappedFaces.size() < fields_.cappingSurfaces.size()) return ResultTypeBadInput;

  record = {
      .allow_negated = fields_.allowNegated ? GYX_allow_negated_yes_c : GYX_allow_negated_no_c,
      .report_methods = fields_.reportMethods ? GYX_report_methods_yes_c : GYX_report_methods_no_c,
      .mappings = fields_.methods.mappings,
      .methods = fields_.methods.methods,
      .blend_faces = fields_.blendFaces,
      .blend_caps = fields_.blendCaps,
      .heal = ToToolkit(fields_.healAction),
      .capping_surfaces =
          PairUp<GYX_capping_surface_s>(fields_.cappingSurfaces, fields_.cappedFaces),
      .include_dependent_blends = fields_.includeDependentBlends};
  // An entry is appended with its face alone, and its data is then filled in place through back().
  for (const BlendDataUnit& blend : fields_.blendData) {
    record.blend_data.push_back({.face = blend.GetBlendFace()});
    blend.PopulateGYXBlendStruct(record.blend_data.back().data);
  }
  return ResultTypeOk;
}

auto DeleteProfileEdgesOptions::GetSettingTable() -> const Table& {
  // These compare the other way round from most: the other's value less this one's.
  static constexpr auto OtherLessThis = [](const auto& a, const auto& b) { return Exactly(b, a); };
  static const Table table = {
      {"healAction", &Fields::healAction, AsName, OtherLessThis},
      {"includeDependentBlends", &Fields::includeDependentBlends, AsFlag(true), OtherLessThis},
  };
  return table;
}

ResultType DoDeleteFaces(Interaction* interaction, const std::vector<Tag>& faces,
                         const DeleteFacesOptions& options) {
  GYX_FACE_delete_o_s record;
  // Relies on Ok being zero: any other result counts as true and is returned before a label is
  // made or a face deleted.
  if (const ResultType refusal = options.GetOptions(record)) return refusal;

  // The labels tell the toolkit which unders the notch blends had, for this one call.
  TemporaryNotchBlendLabelManager labels(interaction);
  // The manager is declared outside this block so that it still exists when FaceDelete runs. With
  // any other recognition method it goes unused.
  if (options.GetBlendRecognitionMethod() == BlendRecognitionMethodInferConsumedUnders) {
    LabelNotchBlendsAround(*interaction, faces, options.GetBlendFaces(), labels);
  }
  GYX_ENTITY_track_r_s tracking;
  return ToolkitErrorToResult(Model::FaceDelete(interaction, faces, record, tracking));
}

ResultType DoDeleteProfileEdges(Interaction* interaction, const std::vector<Tag>& edges,
                                const DeleteProfileEdgesOptions& options) {
  // Works on a copy, since dependent blends may be added and the caller's list is const.
  std::vector<Tag> doomed = edges;
  std::vector<Tag> blends;
  // Blends are looked for only if the option is set. More than none found also proves that there
  // is at least one edge, which front() needs.
  if (options.GetIncludeDependentBlends() &&
      CollectDependentProfileBlends(interaction, edges, blends) > 0) {
    doomed.insert(doomed.end(), blends.begin(), blends.end());
    const ZELMOBody body = interaction->EntityGetParentBody(edges.front());
    // Compares counts, not edges, so the edges must all belong to the body of the first and be
    // listed once each. On a profile of four lines and four corner arcs, asking for the lines adds
    // the arcs if they depend on them; that makes 8 of 8, and the deletion is refused before the
    // model is touched.
    if (body.GetEdges(interaction->GetVersion(), nullptr) == std::ssize(doomed)) {
      return ResultTypeCannotDeleteAllEdges;
    }
  }
  return Model::DeleteProfileEdges(interaction, doomed, options.GetHealAction());
}

// Gives the blends that would lose an under, in the order in which they are found, and returns
// their number. The output is emptied before the edges are read, so the two must not be the same
// vector.
int CollectDependentProfileBlends(Interaction* interaction, const std::vector<Tag>& edges,
                                  std::vector<Tag>& blends) {
  blends.clear();
  // Starts with the edges themselves, so that an edge already asked for is not reported as a blend
  // too. It then also takes in the blends found, and one that depends on two edges is listed once.
  std::set<Tag> taken(edges.begin(), edges.end());
  for (const Tag edge : edges) {
    std::vector<Tag> dependents;
    if (!interaction->EntityGetDependentBlendsWithMutuallyDependent(edge, dependents)) continue;
    std::vector<Tag> mutual;
    interaction->EntityGetMutuallyDependentBlends(edge, mutual);

    for (const Tag blend : dependents) {
      // When edge and blend each depend on the other, the relation alone cannot tell which is the
      // blend, so the geometry decides. If the edge has radius 2 and the other arc radius 5, the
      // larger arc is no blend on the edge and is left alone. A dependence in one direction needs
      // no such test.
      if (std::ranges::count(mutual, blend) > 0 && !IsBlendOnArc(blend, edge)) continue;
      if (taken.insert(blend).second) blends.push_back(blend);
    }
  }
  return static_cast<int>(blends.size());
}

}  // namespace ZELMOUNIT017
