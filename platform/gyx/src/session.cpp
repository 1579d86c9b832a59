/*
 * Answers the toolkit's version and carries out the calls that take entities of many kinds: the
 * class enquiry, deletion, and the making of attributes and their definitions. Definitions made or
 * found here are kept in one set for the whole process, and the class enquiry looks there before
 * it asks what kind of item a tag is. A definition therefore has its own class only once it has
 * passed through one of the two calls that add to the set.
 */
#include "gyx/session.h"

#include <set>

#include "call.h"
#include "corvane/attribute.h"
#include "stored/construction_bodies.h"
#include "stored/items.h"

using namespace gyx;

namespace {

constexpr GYX_SESSION_version_s kVersion = {30, 1, 4};

// The definitions that were made or found through the toolkit.
std::set<Tag>& OwnDefinitions() {
  static std::set<Tag> definitions;
  return definitions;
}

SLB_class ItemClassOf(Tag tag) {
  // Liveness comes first because the set may still hold the tag of a definition that has since
  // died. A dead tag is answered with the null class, not with an error.
  if (!IsLive(tag)) return SLB_CLASS_null;
  if (OwnDefinitions().contains(tag)) return GYX_CLASS_attdef;
  switch (KindOf(tag)) {
    case ItemKind::kPlate:
      return GYX_CLASS_plate;
    case ItemKind::kJoint:
      return GYX_CLASS_joint;
    case ItemKind::kFeature:
      return GYX_CLASS_feat;
    case ItemKind::kCref:
      return GYX_CLASS_cref;
    default:
      return GYX_CLASS_entity;
  }
}

SLB_ATTDEF_sf_s KernelFormOf(SLB_ATTDEF_sf_s form) {
  const auto isHeldAsGroup = [](SLB_class owner) {
    return owner == GYX_CLASS_plate || owner == GYX_CLASS_joint || owner == GYX_CLASS_feat ||
           owner == GYX_CLASS_cref || owner == SLB_CLASS_group;
  };
  // The predicate includes the group class itself, so that it is listed once: plate, face, cref
  // becomes face, group.
  if (std::erase_if(form.owner_classes, isHeldAsGroup)) {
    form.owner_classes.push_back(SLB_CLASS_group);
  }
  return form;
}

}  // namespace

GYX_error GYX_SESSION_ask_version(GYX_SESSION_version_s* version) {
  Answer(version, kVersion);
  return GYX_ERROR_none_c;
}

GYX_error GYX_ITEM_ask_class(SLB_tag item, const GYX_options_s&, SLB_class* itemClass) {
  return Ask(item, [&] { Answer(itemClass, ItemClassOf(item)); });
}

GYX_error GYX_ENTITY_delete(SLB_tag entity, const GYX_options_s&) {
  return Change(entity, [&](Editor& editor) {
    if (IsA(entity, SLB_CLASS_body)) {
      DeleteBody(editor, entity);
    } else if (KindOf(entity) != ItemKind::kNone) {
      DeleteItem(editor, entity);
    } else {
      // Topology below the body is refused; what is neither body, item nor topology goes straight
      // to the kernel.
      Require(!IsA(entity, SLB_CLASS_topol), GYX_ERROR_wrong_entity_c);
      editor.Delete(entity);
    }
  });
}

GYX_error GYX_ATTDEF_find(const std::string& name, const GYX_options_s&, SLB_tag* attdef) {
  return Ask(SLB_tags(), [&] {
    Tag found = SLB_null_tag;
    ThrowIfError(SLB_ATTDEF_find(name.c_str(), &found));
    OwnDefinitions().insert(found);
    Answer(attdef, found);
  });
}

GYX_error GYX_ATTDEF_create(const SLB_ATTDEF_sf_s& form, const GYX_options_s&, SLB_tag* attdef) {
  return Ask(SLB_tags(), [&] {
    Tag made = SLB_null_tag;
    ThrowIfError(SLB_ATTDEF_create_2(KernelFormOf(form), &made));
    OwnDefinitions().insert(made);
    Answer(attdef, made);
  });
}

GYX_error GYX_ATTRIB_create_empty(SLB_tag entity, SLB_tag attdef, const GYX_options_s&,
                                  SLB_tag* attrib) {
  return Change(entity,
                [&](Editor&) { ThrowIfError(SLB_ATTRIB_create_empty(entity, attdef, attrib)); });
}
