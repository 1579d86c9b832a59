// A label is an item. Its first role is the labelled face, or the pieces of it; each side has a
// role after that. A side that was consumed is one whose role is not needed.

#include "stored/labels.h"

#include <algorithm>
#include <cmath>

#include "stored/items.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// Where the integers of a label stand. The orientations run from index 3 to the end, one for each
// side, or are left out altogether.
enum LabelInt { kSideCount, kParameterType, kConvexity, kFirstOrientation };

constexpr int kLabelled = kFirstRole;
constexpr int kMostSides = 30;  // As many as there are further bits.
constexpr ItemKind kLabelKinds[] = {ItemKind::kBlend, ItemKind::kChamfer};

// Side 0 has role 2, side 1 has role 4, and side 29 has the bit just below the sign.
int RoleOfSide(std::size_t side) { return kSecondRole << side; }
// A consumed side is written as a single null tag. An empty list is something else, and
// RequireWellFormed refuses it.
bool IsConsumed(const Tags& side) { return side == Tags{SLB_null_tag}; }

// Asks for the first role, so a face that is merely an under of some label is not taken for a
// labelled one.
std::optional<Item> LabelItemOf(Tag face) {
  for (ItemKind kind : kLabelKinds) {
    if (std::optional<Item> item = ItemOn(face, kind, kLabelled)) return item;
  }
  return {};
}

GYX_blend_data_s DataOf(const Item& item) {
  GYX_blend_data_s data{
      .parameter_type = static_cast<GYX_parameter_type>(item.Int(kParameterType)),
      .parameters = item.values,
      .section = item.kind == ItemKind::kBlend ? GYX_section_conic_c : GYX_section_chamfer_c,
      .convexity = static_cast<GYX_convexity>(item.Int(kConvexity))};
  // The count is limited because it may come from a part file, and a shift by more sides would
  // leave the integer.
  for (int side = 0; side < std::min(item.Int(kSideCount), kMostSides); ++side) {
    const Tags faces = item.With(RoleOfSide(side));
    // A side without faces still takes its place, so that later sides keep their index and their
    // orientation.
    data.unders.push_back(faces.empty() ? Tags{SLB_null_tag} : faces);
    if (item.ints.size() > kFirstOrientation) {
      data.orientations.push_back(static_cast<GYX_orientation>(item.Int(kFirstOrientation + side)));
    }
  }
  return data;
}

// Consumed sides are passed over. Any other must name at least one entity of the same class as the
// labelled one, and not that one itself.
void RequireWellFormed(Tag face, const GYX_blend_data_s& data) {
  Require(data.unders.size() >= 2 && data.unders.size() <= kMostSides, GYX_ERROR_bad_references_c);
  Require(data.orientations.empty() || data.orientations.size() == data.unders.size(),
          GYX_ERROR_bad_count_c);
  RequireToken(data.parameter_type, GYX_parameter_none_c, GYX_parameter_edge_angle_c);
  for (double value : data.parameters) {
    Require(std::isfinite(value) && value >= 0, GYX_ERROR_bad_value_c);
  }
  for (const Tags& side : data.unders) {
    if (IsConsumed(side)) continue;
    Require(!side.empty() && !std::ranges::count(side, face), GYX_ERROR_bad_references_c);
    RequireAll(side, ClassOf(face));
  }
}

// Takes a face, or an edge that has no fins; any other entity fails as not being a face.
void RequireLabellable(Tag entity) {
  if (!IsA(entity, SLB_CLASS_edge) || !FinsOf(entity).empty()) RequireA(entity, SLB_CLASS_face);
}

// The parameters as the model has them now; none when the face is no longer such a blend.
std::optional<std::vector<double>> MeasureBlend(Tag face, const GYX_blend_data_s& data) {
  const Surface& surface = SurfaceOf(face);
  const std::optional<double> radius = BallRadiusOf(surface);
  if (!radius) {
    // A free-form surface cannot be judged here, so its label is believed.
    return surface.IsAnalytic() ? std::nullopt : std::optional(data.parameters);
  }
  const auto isTouched = [&](Tag under) { return MeasureBallContact(face, under).has_value(); };
  for (const Tags& side : data.unders) {
    if (!IsConsumed(side) && std::ranges::none_of(side, isTouched)) return {};
  }
  // A ball has one size, so each parameter becomes the radius: a label with two parameters on a
  // cylinder of radius 5 gives 5 and 5.
  return std::vector(data.parameters.size(), *radius);
}

// Only a blend can come back with nothing, which makes RemeasureLabel drop the label. A chamfer
// that cannot be measured keeps the parameters it has.
std::optional<std::vector<double>> MeasureParameters(Tag face, const GYX_blend_data_s& data) {
  if (data.section == GYX_section_conic_c) return MeasureBlend(face, data);
  if (data.unders.size() != 2 || data.parameters.size() != 2) return data.parameters;
  return MeasureChamfer(face, data.unders[0], data.unders[1], data.parameter_type)
      .value_or(data.parameters);
}

void RemoveLabels(Editor& editor, SLB_tags faces, ItemKind kind) {
  for (Tag face : faces) {
    RequireLabellable(face);
    // A face without a label of this kind is passed over without an error, so a label of the other
    // kind stays.
    if (ItemOn(face, kind, kLabelled)) RemoveLabel(editor, face);
  }
}

}  // namespace

std::optional<GYX_blend_data_s> LabelOf(Tag face) {
  const std::optional<Item> item = LabelItemOf(face);
  return item ? std::optional(DataOf(*item)) : std::nullopt;
}

Tags LabelledOn(Tag under) {
  Tags faces;
  for (ItemKind kind : kLabelKinds) {
    for (const Item& item : ItemsOn(under, kind)) {
      // The search also brings labels in which the entity is the labelled face. Any bit but the
      // first means that it is an under.
      if (!item.Has(under, ~kLabelled)) continue;
      for (Tag face : item.With(kLabelled)) faces.push_back(face);
    }
  }
  return faces;
}

void SetLabel(Editor& editor, Tag face, const GYX_blend_data_s& data) {
  RequireWellFormed(face, data);
  Item item{.kind = data.section == GYX_section_chamfer_c ? ItemKind::kChamfer : ItemKind::kBlend,
            .neededRoles = kLabelled,
            .members = {{face, kLabelled}},
            .ints = {static_cast<int>(data.unders.size()), data.parameter_type, data.convexity},
            .values = data.parameters};
  item.ints.insert(item.ints.end(), data.orientations.begin(), data.orientations.end());
  for (std::size_t side = 0; side < data.unders.size(); ++side) {
    if (IsConsumed(data.unders[side])) continue;
    item.Add(data.unders[side], RoleOfSide(side));
    // Each side that is not consumed is needed, so the label lapses when the last under of such a
    // side goes. With three sides, the second consumed, the needed roles are 1, 2 and 8, together
    // 11.
    item.neededRoles |= RoleOfSide(side);
  }

  // The old label is rewritten in place, unless other pieces of the face still need it.
  if (const std::optional<Item> old = LabelItemOf(face)) {
    if (old->With(kLabelled).size() == 1) {
      item.tag = old->tag;
    } else {
      // This face leaves the shared label and gets an item of its own below, while the other
      // pieces keep the old sizes.
      RemoveMember(editor, *old, face);
    }
  }
  StoreItem(editor, item);
}

// Other pieces of the face keep their label. When the last piece is taken out, the item lacks its
// first role and StoreItem deletes it.
void RemoveLabel(Editor& editor, Tag face) {
  if (std::optional<Item> item = LabelItemOf(face)) RemoveMember(editor, std::move(*item), face);
}

bool RemeasureLabel(Editor& editor, Tag face) {
  std::optional<GYX_blend_data_s> data = LabelOf(face);
  // A labelled edge has no surface to measure, so its label is left as it is.
  if (!data || ClassOf(face) != SLB_CLASS_face) return false;
  const std::optional<std::vector<double>> measured = MeasureParameters(face, *data);
  const auto holdsFace = [&](const Tags& side) { return std::ranges::count(side, face) > 0; };
  // A face that has become one of its own unders, as a merge can make it, cannot be a blend
  // between them.
  if (!measured || std::ranges::any_of(data->unders, holdsFace)) {
    RemoveLabel(editor, face);
    return true;
  }
  const auto isSame = [](double a, double b) { return std::abs(a - b) <= kLinearTolerance; };
  // Sizes within the tolerance count as unchanged, which spares the model a needless write and
  // lets the caller see that nothing happened.
  if (std::ranges::equal(*measured, data->parameters, isSame)) return false;
  data->parameters = *measured;
  SetLabel(editor, face, *data);
  return true;
}

// The values are given by position, so they depend on the order of the fields in GYX_blend_data_s.
// Convexity is not given, as a chamfer's data has none.
GYX_blend_data_s AsBlendData(const GYX_chamfer_data_s& chamfer) {
  return {chamfer.unders, chamfer.orientations, chamfer.parameter_type, chamfer.parameters,
          GYX_section_chamfer_c};
}

GYX_chamfer_data_s AsChamferData(const GYX_blend_data_s& data) {
  return {data.unders, data.orientations, data.parameter_type, data.parameters};
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_set_blend(SLB_tag face, const GYX_blend_data_s& data, const GYX_options_s&) {
  return Change(face, [&](Editor& editor) {
    RequireLabellable(face);
    Require(data.section == GYX_section_conic_c, GYX_ERROR_bad_option_c);
    // A blend label may be replaced by another blend label, but a chamfer label has to be unset
    // first.
    Require(!ItemOn(face, ItemKind::kChamfer, kLabelled), GYX_ERROR_conflict_c);
    SetLabel(editor, face, data);
  });
}

GYX_error GYX_FACE_set_chamfer(SLB_tag face, const GYX_chamfer_data_s& data, const GYX_options_s&) {
  return Change(face, [&](Editor& editor) {
    RequireLabellable(face);
    // Unlike a blend label, a chamfer label is not replaced: the face must have no label of either
    // kind.
    Require(!ItemOn(face, ItemKind::kChamfer, kLabelled), GYX_ERROR_already_chamfer_c);
    Require(!ItemOn(face, ItemKind::kBlend, kLabelled), GYX_ERROR_conflict_c);
    SetLabel(editor, face, AsBlendData(data));
  });
}

GYX_error GYX_FACE_unset_blends(SLB_tags faces, const GYX_options_s&) {
  return Change(faces, [&](Editor& editor) { RemoveLabels(editor, faces, ItemKind::kBlend); });
}

GYX_error GYX_FACE_unset_chamfers(SLB_tags faces, const GYX_options_s&) {
  return Change(faces, [&](Editor& editor) { RemoveLabels(editor, faces, ItemKind::kChamfer); });
}

GYX_error GYX_FACE_identify_blends_r_f(GYX_FACE_identify_blends_r_s* result) {
  Answer(result, {});
  return GYX_ERROR_none_c;
}

GYX_error GYX_FACE_identify_chamfers_r_f(GYX_FACE_identify_chamfers_r_s* result) {
  Answer(result, {});
  return GYX_ERROR_none_c;
}
