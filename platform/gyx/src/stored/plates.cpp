// A plate is an item with a role for each layer and one for the border. A joint is an item whose
// two members are plates. The first integer of both is the identifier.

#include "stored/plates.h"

#include <algorithm>
#include <cmath>

#include "gyx/sheet_metal.h"
#include "stored/relations.h"

namespace gyx {
namespace {

// Used as a mask, this matches a face of either layer.
constexpr int kLayers = kFirstRole | kSecondRole;
constexpr int kBorder = kThirdRole;

// Positions in the integers of an item. They must agree with the order in which plates and joints
// are built below; a plate has only the first.
enum SheetMetalInt { kIdentifier, kAxisType, kJointType };

// Compares the bodies themselves, not their roots, so a plate cannot reach into a related body.
void RequireInBody(SLB_tags entities, Tag body) {
  for (Tag entity : entities) Require(BodyOf(entity) == body, GYX_ERROR_wrong_body_c);
}

// The wall in which the plate lies, with its sides in the order of the plate's layers.
std::optional<GYX_offset_reln_s> WallOf(const Item& plate) {
  // The first face of the first layer that is still in a wall decides, so the plate keeps its wall
  // when other faces have left it.
  for (Tag face : plate.With(kFirstRole)) {
    std::optional<GYX_offset_reln_s> wall = OffsetOf(face, GYX_offset_opposed_c);
    if (!wall) continue;
    // The wall may have been stored with its sides the other way round. If it holds A first and B
    // second and the plate's first layer is B, the copy is swapped to B and A; the stored relation
    // is untouched.
    if (!std::ranges::count(wall->first_faces, face)) wall->first_faces.swap(wall->second_faces);
    return wall;
  }
  return {};
}

// Tells whether there were any.
bool DropLayerFacesOutsideWall(Item& plate) {
  // Without a wall both sides are empty, so every layer face is dropped. Border faces have no bit
  // of kLayers and always stay. Only the item in memory changes; storing it is up to the caller.
  const GYX_offset_reln_s wall = WallOf(plate).value_or(GYX_offset_reln_s());
  return std::erase_if(plate.members, [&](const GroupMember& member) {
    const Tags& side = member.label & kFirstRole ? wall.first_faces : wall.second_faces;
    return (member.label & kLayers) && !std::ranges::count(side, member.entity);
  });
}

void RequireAxisType(GYX_joint_axis type) {
  Require(type == GYX_joint_axis_unknown_c || type == GYX_joint_axis_inside_c ||
              type == GYX_joint_axis_outside_c || type == GYX_joint_axis_inside_offset_c ||
              type == GYX_joint_axis_outside_offset_c,
          GYX_ERROR_bad_option_c);
}

// Reads the whole item, replaces one integer and stores it again, so members and other numbers are
// preserved. Naming the kind keeps a joint's tag from being used as a plate's, and the reverse.
void SetInt(Editor& editor, Tag tag, ItemKind kind, SheetMetalInt index, int value) {
  Item item = GetItem(tag, kind);
  item.SetInt(index, value);
  StoreItem(editor, item);
}

// Fails for a tag that is not a face, so the callers need not check that themselves.
bool HasRole(Tag face, int role) {
  RequireA(face, SLB_CLASS_face);
  return ItemOn(face, ItemKind::kPlate, role).has_value();
}

// Identifiers are not required to be unique when they are set, so several items may be found.
Tags FindByIdentifier(Tag body, ItemKind kind, int identifier) {
  RequireA(body, SLB_CLASS_body);
  return WithIdentifier(ItemsInFamily(body, kind), identifier);
}

}  // namespace

bool IsLayerFace(Tag face) { return HasRole(face, kLayers); }

// Works on its own copy and stores it only if a face was dropped. Since both layers are needed
// roles, losing one entirely ends the plate even if border faces are left.
bool RemeasurePlate(Editor& editor, Item plate) {
  if (!DropLayerFacesOutsideWall(plate)) return false;
  StoreItem(editor, plate);
  return true;
}

}  // namespace gyx

using namespace gyx;

// ---- Plates ----

GYX_error GYX_FACE_make_plate(SLB_tags firstLayer, SLB_tags secondLayer, int identifier,
                              const GYX_FACE_make_plate_o_s&, SLB_tag* plate) {
  return Change(firstLayer, [&](Editor& editor) {
    RequireFaceList(firstLayer);
    RequireFaceList(secondLayer);
    Item item{.kind = ItemKind::kPlate, .neededRoles = kLayers, .ints = {identifier}};
    item.Add(firstLayer, kFirstRole);
    item.Add(secondLayer, kSecondRole);
    const Tags faces = item.Entities();
    // A face given for both layers counts once among the entities: layers A, B and B, C give three
    // entities for four entries, and the call fails.
    Require(faces.size() == firstLayer.size() + secondLayer.size(), GYX_ERROR_duplicate_c);
    RequireInBody(faces, BodyOf(faces.front()));
    // A face can be a layer of one plate only. Being the border of another plate is no obstacle.
    Require(std::ranges::none_of(faces, IsLayerFace), GYX_ERROR_conflict_c);
    // Used here as a test on the item not yet stored. If anything would be dropped, the layers are
    // not opposite sides of one wall, so the opposed offset has to exist before the plate is made.
    Require(!DropLayerFacesOutsideWall(item), GYX_ERROR_not_offset_c);
    StoreItem(editor, item);
    // The tag can be handed out only after storing, since the item was built without one.
    Answer(plate, item.tag);
  });
}

GYX_error GYX_PLATE_add_border_faces(SLB_tag plate, SLB_tags faces, const GYX_options_s&) {
  return Change(plate, [&](Editor& editor) {
    Item item = GetItem(plate, ItemKind::kPlate);
    RequireFaceList(faces);
    RequireInBody(faces, BodyOf(plate));
    // Only the layers of this plate are excluded; a layer face of another plate may serve as
    // border here.
    for (Tag face : faces) Require(!item.Has(face, kLayers), GYX_ERROR_conflict_c);
    item.Add(faces, kBorder);
    StoreItem(editor, item);
  });
}

GYX_error GYX_FACE_remove_from_plate(SLB_tags faces, const GYX_options_s&) {
  return Change(faces, [&](Editor& editor) {
    RequireFaceList(faces);
    // Takes each face out of its plates whether it is layer or border. The wall itself remains, so
    // the faces are still offsets of each other.
    for (Tag face : faces) {
      for (Item& item : ItemsOn(face, ItemKind::kPlate))
        RemoveMember(editor, std::move(item), face);
    }
  });
}

GYX_error GYX_PLATE_set_identifier(SLB_tag plate, int identifier, const GYX_options_s&) {
  return Change(plate, [&](Editor& editor) {
    SetInt(editor, plate, ItemKind::kPlate, kIdentifier, identifier);
  });
}

GYX_error GYX_PLATE_ask_identifier(SLB_tag plate, const GYX_options_s&, int* identifier) {
  return Ask(plate, [&] { Answer(identifier, GetItem(plate, ItemKind::kPlate).Int(kIdentifier)); });
}

GYX_error GYX_PLATE_ask_thickness(SLB_tag plate, const GYX_options_s&, double* thickness) {
  return Ask(plate, [&] {
    // The thickness is not kept in the plate but read from the wall, so it follows when the wall
    // is measured again. A plate whose first layer has no wall fails.
    const std::optional<GYX_offset_reln_s> wall = WallOf(GetItem(plate, ItemKind::kPlate));
    Require(wall.has_value(), GYX_ERROR_not_offset_c);
    Answer(thickness, wall->distance);
  });
}

GYX_error GYX_PLATE_ask_layer_faces(SLB_tag plate, const GYX_options_s&, int* firstCount,
                                    SLB_tag** firstLayer, int* secondCount, SLB_tag** secondLayer) {
  return Ask(plate, [&] {
    const Item item = GetItem(plate, ItemKind::kPlate);
    HandOut(item.With(kFirstRole), firstCount, firstLayer);
    HandOut(item.With(kSecondRole), secondCount, secondLayer);
  });
}

GYX_error GYX_PLATE_ask_border_faces(SLB_tag plate, const GYX_options_s&, int* count,
                                     SLB_tag** faces) {
  return Ask(plate, [&] { HandOut(GetItem(plate, ItemKind::kPlate).With(kBorder), count, faces); });
}

GYX_error GYX_PLATE_ask_joints(SLB_tag plate, const GYX_options_s&, int* count, SLB_tag** joints) {
  return Ask(plate, [&] {
    const Item item = GetItem(plate, ItemKind::kPlate);
    HandOut(WithIdentifier(ItemsOn(item.tag, ItemKind::kJoint), 0), count, joints);
  });
}

GYX_error GYX_FACE_ask_plate(SLB_tag face, const GYX_options_s&, SLB_tag* plate) {
  return Ask(face, [&] {
    // Being a layer takes precedence: a face that is a layer of one plate and the border of
    // another answers with the first. A face in no plate gives the null tag, not an error.
    const auto item = ItemOn(face, ItemKind::kPlate, IsLayerFace(face) ? kLayers : kBorder);
    Answer(plate, item ? item->tag : SLB_null_tag);
  });
}

GYX_error GYX_FACE_is_layer_face(SLB_tag face, const GYX_options_s&, bool* isLayer) {
  return Ask(face, [&] { Answer(isLayer, IsLayerFace(face)); });
}

GYX_error GYX_FACE_is_border_face(SLB_tag face, const GYX_options_s&, bool* isBorder) {
  // Independent of the layer test, so a face can be both, for different plates.
  return Ask(face, [&] { Answer(isBorder, HasRole(face, kBorder)); });
}

GYX_error GYX_BODY_find_plates_by_id(SLB_tag body, int identifier, const GYX_options_s&, int* count,
                                     SLB_tag** plates) {
  return Ask(body,
             [&] { HandOut(FindByIdentifier(body, ItemKind::kPlate, identifier), count, plates); });
}

// ---- Joints ----

GYX_error GYX_PLATE_make_joint(SLB_tag firstPlate, SLB_tag secondPlate, int identifier,
                               const GYX_PLATE_make_joint_o_s& options, SLB_tag* joint) {
  return Change(firstPlate, [&](Editor& editor) {
    // These two calls are made only for their check that the tags are plates; the items are not
    // used.
    GetItem(firstPlate, ItemKind::kPlate);
    GetItem(secondPlate, ItemKind::kPlate);
    Require(firstPlate != secondPlate, GYX_ERROR_duplicate_c);
    Require(BodyOf(firstPlate) == BodyOf(secondPlate), GYX_ERROR_wrong_body_c);
    RequireAxisType(options.axis_type);
    // A joint without a radius stores 0, so on reading it cannot be told from one whose radius was
    // given as 0. Only finiteness is checked.
    const double radius = options.has_radius ? options.radius : 0;
    Require(std::isfinite(radius), GYX_ERROR_bad_value_c);

    // The members are the tags of the plates, not faces. The integers must stay in the order of
    // SheetMetalInt, by which the functions below read and replace them.
    Item item{.kind = ItemKind::kJoint,
              .neededRoles = kFirstRole | kSecondRole,
              .members = {{firstPlate, kFirstRole}, {secondPlate, kSecondRole}},
              .ints = {identifier, options.axis_type, options.type},
              .values = {radius}};
    StoreItem(editor, item);
    Answer(joint, item.tag);
  });
}

GYX_error GYX_JOINT_delete(SLB_tag joint, const GYX_options_s&) {
  // Fetching the item as a joint first keeps a plate's tag from being deleted here. The plates are
  // not touched.
  return Change(joint,
                [&](Editor& editor) { DeleteItem(editor, GetItem(joint, ItemKind::kJoint).tag); });
}

GYX_error GYX_JOINT_ask_plates(SLB_tag joint, const GYX_options_s&, SLB_tag* firstPlate,
                               SLB_tag* secondPlate) {
  return Ask(joint, [&] {
    const Item item = GetItem(joint, ItemKind::kJoint);
    const Tags first = item.With(kFirstRole), second = item.With(kSecondRole);
    // Must precede the calls to front, which are undefined on an empty list.
    Require(!first.empty() && !second.empty(), GYX_ERROR_wrong_entity_c);
    Answer(firstPlate, first.front());
    Answer(secondPlate, second.front());
  });
}

GYX_error GYX_JOINT_ask_identifier(SLB_tag joint, const GYX_options_s&, int* identifier) {
  return Ask(joint, [&] { Answer(identifier, GetItem(joint, ItemKind::kJoint).Int(kIdentifier)); });
}

GYX_error GYX_JOINT_set_identifier(SLB_tag joint, int identifier, const GYX_options_s&) {
  return Change(joint, [&](Editor& editor) {
    SetInt(editor, joint, ItemKind::kJoint, kIdentifier, identifier);
  });
}

GYX_error GYX_JOINT_ask_radius(SLB_tag joint, const GYX_options_s&, double* radius) {
  return Ask(joint, [&] { Answer(radius, GetItem(joint, ItemKind::kJoint).Value(0)); });
}

GYX_error GYX_JOINT_set_radius(SLB_tag joint, double radius, const GYX_options_s&) {
  return Change(joint, [&](Editor& editor) {
    Item item = GetItem(joint, ItemKind::kJoint);
    Require(std::isfinite(radius), GYX_ERROR_bad_value_c);
    // Replaces the whole list of values, which for a joint holds nothing but the radius.
    item.values = {radius};
    StoreItem(editor, item);
  });
}

GYX_error GYX_JOINT_ask_axis_type(SLB_tag joint, const GYX_options_s&, GYX_joint_axis* type) {
  return Ask(joint, [&] {
    // The cast relies on the axis type having been checked both when the joint was made and when
    // it was set.
    Answer(type, static_cast<GYX_joint_axis>(GetItem(joint, ItemKind::kJoint).Int(kAxisType)));
  });
}

GYX_error GYX_JOINT_set_axis_type(SLB_tag joint, GYX_joint_axis type, const GYX_options_s&) {
  return Change(joint, [&](Editor& editor) {
    // Checked before the item is read, so a bad type leaves the joint as it was.
    RequireAxisType(type);
    SetInt(editor, joint, ItemKind::kJoint, kAxisType, type);
  });
}

GYX_error GYX_BODY_find_joints_by_id(SLB_tag body, int identifier, const GYX_options_s&, int* count,
                                     SLB_tag** joints) {
  // The search takes in the items of the body's family, not only those of the body itself.
  return Ask(body,
             [&] { HandOut(FindByIdentifier(body, ItemKind::kJoint, identifier), count, joints); });
}
