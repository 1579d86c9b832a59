/*
 * Answers general questions about entities, copies and deletes them, and manages the geometry that
 * belongs to a part. Questions run inside Enquiry and changes inside Edit, whose Editor makes
 * them. Transforms and reports are the exception: they sit in maps of the store, so copying a
 * transform and deleting either kind bypass the Editor. The small Ask helpers hold the code shared
 * by calls that differ only in the class they ask about.
 */
#include "corvane/call.h"
#include "corvane/entity.h"
#include "corvane/transform.h"
#include "store/store.h"

using namespace corvane;

namespace {

// Looks up the entity's exact class and tests whether it lies under `parent`, so an entity of a
// derived class answers true.
SLB_error AskIsA(Tag entity, SLB_class parent, bool* answer) {
  return Enquiry([&] { Answer(answer, IsSubclass(TheStore().Get(entity).entityClass, parent)); });
}

// The class is checked first, so that a curve passed to the call for points is refused instead of
// answered.
SLB_error AskPart(Tag geometry, SLB_class geometryClass, SLB_tag* part) {
  return Enquiry([&] {
    RequireClass(geometry, geometryClass);
    Answer(part, BodyOf(geometry));
  });
}

SLB_error AskUsers(Tag geometry, SLB_class geometryClass, int* count, SLB_tag** users) {
  return Enquiry([&] {
    RequireClass(geometry, geometryClass);
    HandOut(UsersOf(geometry), count, users);
  });
}

// Transforms and reports are kept outside what the Editor changes, so SLB_ENTITY_delete has to
// treat them separately.
bool IsNeverRolled(Tag entity) {
  return ClassOf(entity) == SLB_CLASS_transf || ClassOf(entity) == SLB_CLASS_report;
}

// Faces, edges and other topology below a body cannot be deleted by themselves. Geometry, bodies,
// groups, attributes, transforms and reports can.
void RequireDeletable(Tag entity) {
  const Record& record = TheStore().Get(entity);
  Require(IsNeverRolled(entity) || record.IsGeometry() || record.As<BodyRecord>() ||
              record.As<GroupRecord>() || record.As<AttributeRecord>(),
          SLB_ERROR_wrong_class_c);
}

}  // namespace

SLB_error SLB_CLASS_is_subclass(SLB_class may_be_subclass, SLB_class parent, bool* is_subclass) {
  // Compares two class values without touching the store, so it needs no Enquiry around it.
  Answer(is_subclass, IsSubclass(may_be_subclass, parent));
  return SLB_ERROR_none_c;
}

SLB_error SLB_ENTITY_is(SLB_tag tag, bool* is_live) {
  return Enquiry([&] { Answer(is_live, IsLive(tag)); });
}

SLB_error SLB_ENTITY_ask_class(SLB_tag entity, SLB_class* entity_class) {
  return Enquiry([&] { Answer(entity_class, TheStore().ClassOf(entity)); });
}

SLB_error SLB_ENTITY_is_topol(SLB_tag entity, bool* is_topol) {
  return AskIsA(entity, SLB_CLASS_topol, is_topol);
}

SLB_error SLB_ENTITY_is_geom(SLB_tag entity, bool* is_geom) {
  return AskIsA(entity, SLB_CLASS_geom, is_geom);
}

SLB_error SLB_ENTITY_is_curve(SLB_tag entity, bool* is_curve) {
  return AskIsA(entity, SLB_CLASS_curve, is_curve);
}

SLB_error SLB_ENTITY_is_surf(SLB_tag entity, bool* is_surf) {
  return AskIsA(entity, SLB_CLASS_surf, is_surf);
}

SLB_error SLB_ENTITY_ask_partition(SLB_tag entity, SLB_tag* partition) {
  return Enquiry([&] {
    // An entity that belongs to no partition is an error here, not a null answer.
    Require(PartitionOf(entity) != SLB_null_tag, SLB_ERROR_wrong_class_c);
    Answer(partition, PartitionOf(entity));
  });
}

SLB_error SLB_ENTITY_ask_identifier(SLB_tag entity, int* identifier) {
  return Enquiry([&] { Answer(identifier, IdentifierOf(entity)); });
}

SLB_error SLB_ENTITY_copy(SLB_tag entity, SLB_tag* copy) {
  // A transform is copied by creating a new one from the stored form, without an Editor.
  if (ClassOf(entity) == SLB_CLASS_transf) {
    return SLB_TRANSF_create(TheStore().transforms.at(entity), copy);
  }
  return Edit([&](Editor& editor) {
    // CopyBody returns a map from originals to copies, from which the copy of the body itself is
    // picked. Whatever is not a body is handed to CopyGeometry.
    Answer(copy, ClassOf(entity) == SLB_CLASS_body ? editor.CopyBody(entity).at(entity)
                                                   : editor.CopyGeometry(entity));
  });
}

SLB_error SLB_ENTITY_delete(SLB_tags entities) {
  return Edit([&](Editor& editor) {
    RequireDistinct(entities);
    // The whole list is checked before the first deletion, so one entity of the wrong class stops
    // the call while nothing has been removed.
    std::ranges::for_each(entities, RequireDeletable);
    for (Tag entity : entities) {
      // It may have gone with an earlier one.
      if (IsLive(entity) && !IsNeverRolled(entity)) editor.Delete(entity);
    }
    // These cannot be brought back, so they go when nothing can fail any more.
    Store& store = TheStore();
    // erase returns how many elements it removed, so only a tag found in one of the two maps is
    // unregistered here. The others were left to the Editor above.
    for (Tag entity : entities) {
      if (store.transforms.erase(entity) || store.reports.erase(entity)) store.Unregister(entity);
    }
  });
}

// --- Parts ---

SLB_error SLB_PART_ask_geoms(SLB_tag part, int* count, SLB_tag** geoms) {
  return Enquiry([&] {
    Tags listed = MembersOf(part, SLB_CLASS_geom);
    // Only geometry that nothing uses is listed. A surface that carries a face, for example, is
    // dropped.
    std::erase_if(listed, [](Tag geometry) { return !UsersOf(geometry).empty(); });
    HandOut(listed, count, geoms);
  });
}

SLB_error SLB_PART_add_geoms(SLB_tag part, SLB_tags geoms) {
  return Edit([&](Editor& editor) {
    RequireClass(part, SLB_CLASS_body);
    for (Tag geometry : geoms) editor.AddToPart(part, geometry);
  });
}

SLB_error SLB_PART_remove_geoms(SLB_tag part, SLB_tags geoms, int* removed_count) {
  return Edit([&](Editor& editor) {
    RequireClass(part, SLB_CLASS_body);
    int removed = 0;
    for (Tag geometry : geoms) {
      // Geometry that is in use or belongs elsewhere is passed over without an error, and the
      // count shows it: of three given with one in use by an edge, at most 2 are removed.
      if (!UsersOf(geometry).empty() || BodyOf(geometry) != part) continue;
      editor.RemoveFromPart(geometry);
      ++removed;
    }
    Answer(removed_count, removed);
  });
}

SLB_error SLB_PART_find_entity_by_ident(SLB_tag part, SLB_class entity_class, int identifier,
                                        SLB_tag* entity) {
  return Enquiry([&] {
    RequireClass(part, SLB_CLASS_body);
    // Outside the body class an identifier of 0 or less answers null without a search. For the
    // body class the table is asked whatever the number.
    const bool canExist = identifier > 0 || entity_class == SLB_CLASS_body;
    Answer(entity,
           canExist ? TheStore().table.FindMember(part, entity_class, identifier) : SLB_null_tag);
  });
}

// --- Who uses geometry ---

SLB_error SLB_POINT_ask_part(SLB_tag point, SLB_tag* part) {
  return AskPart(point, SLB_CLASS_point, part);
}

SLB_error SLB_CURVE_ask_part(SLB_tag curve, SLB_tag* part) {
  return AskPart(curve, SLB_CLASS_curve, part);
}

SLB_error SLB_SURF_ask_part(SLB_tag surf, SLB_tag* part) {
  return AskPart(surf, SLB_CLASS_surf, part);
}

SLB_error SLB_POINT_ask_vertex(SLB_tag point, SLB_tag* vertex) {
  return Enquiry([&] {
    RequireClass(point, SLB_CLASS_point);
    // A point that no vertex uses is valid input and answers null.
    const Tags users = UsersOf(point);
    Answer(vertex, users.empty() ? SLB_null_tag : users.front());
  });
}

SLB_error SLB_CURVE_ask_edges_nmnl(SLB_tag curve, int* count, SLB_tag** edges) {
  return AskUsers(curve, SLB_CLASS_curve, count, edges);
}

SLB_error SLB_SURF_ask_faces(SLB_tag surf, int* count, SLB_tag** faces) {
  return AskUsers(surf, SLB_CLASS_surf, count, faces);
}

SLB_error SLB_GEOM_copy(SLB_tags geoms, int* count, SLB_tag** copies) {
  return Edit([&](Editor& editor) {
    Tags made;
    // Copies are made in the order of the input, so the copy at an index belongs to the geometry
    // at the same index. Geometry given twice is copied twice.
    for (Tag geometry : geoms) made.push_back(editor.CopyGeometry(geometry));
    HandOut(made, count, copies);
  });
}
