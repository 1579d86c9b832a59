#pragma once

// What the store holds for a tag.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "corvane/attribute.h"
#include "corvane/group.h"
#include "corvane/model.h"

namespace corvane {

struct BodyRecord {
  SLB_BODY_type type = SLB_BODY_type_general_c;
  int lastIdentifier = 0;

  bool operator==(const BodyRecord&) const = default;
};

struct GroupRecord {
  SLB_class memberClass = SLB_CLASS_entity;
  std::vector<GroupMember> members;
  std::vector<SLB_GROUP_label_limit_s> labelLimits;

  bool operator==(const GroupRecord&) const = default;
};

using FieldValue =
    std::variant<std::vector<int>, std::vector<double>, std::string, std::vector<SLB_vector_s>,
                 std::vector<SLB_axis_s>, std::vector<void*>, std::u16string>;

// Fails for an unknown type.
FieldValue EmptyField(SLB_field_type type);
bool IsFinite(const FieldValue& value);

struct AttributeRecord {
  Tag owner = SLB_null_tag;
  Tag definition = SLB_null_tag;
  std::vector<FieldValue> fields;

  bool operator==(const AttributeRecord&) const = default;
};

struct ItemRecord {
  void* pointer = nullptr;

  bool operator==(const ItemRecord&) const = default;
};

// Partitions, marks, definitions, transforms and reports have no contents here: the session keeps
// them beside the table.
using Contents = std::variant<std::monostate, BodyRecord, RegionRecord, ShellRecord, FaceRecord,
                              LoopRecord, FinRecord, EdgeRecord, VertexRecord, Vec3, Curve, Surface,
                              GroupRecord, AttributeRecord, ItemRecord>;

struct Record {
  SLB_class entityClass = SLB_CLASS_null;
  Tag partition = SLB_null_tag;
  Tag body = SLB_null_tag;  // A body names itself.
  int identifier = 0;
  Contents contents;

  template <typename T>
  const T* As() const {
    return std::get_if<T>(&contents);
  }
  template <typename T>
  T* As() {
    return std::get_if<T>(&contents);
  }

  // Whether marks and editors can take it back.
  bool IsRolled() const {
    return partition != SLB_null_tag && !As<std::monostate>() && !As<ItemRecord>();
  }
  bool IsGeometry() const { return As<Vec3>() || As<Curve>() || As<Surface>(); }
  bool NeedsIdentifier() const {
    return body != SLB_null_tag && !As<BodyRecord>() && !As<AttributeRecord>();
  }

  bool operator==(const Record&) const = default;
};

// Null stands for a dead entity.
using RecordPtr = std::shared_ptr<const Record>;

// The class of an entity with these contents.
SLB_class ClassOfContents(const Contents& contents);
// Whether geometry lies in the model space; true of every other record.
bool ContentsLieInModelSpace(const Contents& contents);

// One tag inside a record, and what it may name.
struct ReferenceRule {
  SLB_class target = SLB_CLASS_entity;
  bool required = false;
  bool indexed = false;  // Whether the table keeps the way back.
};

// Calls `visit(tag, rule)` for each tag in the record that names an entity of the same part. The
// indexes, copying and part files all learn how records hang together from here.
template <typename RecordType, typename Visit>
void ForEachReference(RecordType& record, Visit&& visit) {
  if (auto* fin = record.template As<FinRecord>()) {
    visit(fin->loop, ReferenceRule{SLB_CLASS_loop, true, false});
    visit(fin->edge, ReferenceRule{SLB_CLASS_edge, true, true});
  } else if (auto* edge = record.template As<EdgeRecord>()) {
    visit(edge->curve, ReferenceRule{SLB_CLASS_curve, false, true});
    visit(edge->start, ReferenceRule{SLB_CLASS_vertex, false, true});
    visit(edge->end, ReferenceRule{SLB_CLASS_vertex, false, true});
    visit(edge->shell, ReferenceRule{SLB_CLASS_shell});
  } else if (auto* vertex = record.template As<VertexRecord>()) {
    visit(vertex->point, ReferenceRule{SLB_CLASS_point, false, true});
    visit(vertex->shell, ReferenceRule{SLB_CLASS_shell});
  } else if (auto* loop = record.template As<LoopRecord>()) {
    visit(loop->face, ReferenceRule{SLB_CLASS_face, true, true});
    visit(loop->vertex, ReferenceRule{SLB_CLASS_vertex, false, true});
    for (auto& loopFin : loop->fins) visit(loopFin, ReferenceRule{SLB_CLASS_fin, true, false});
  } else if (auto* face = record.template As<FaceRecord>()) {
    visit(face->surface, ReferenceRule{SLB_CLASS_surf, false, true});
    visit(face->backShell, ReferenceRule{SLB_CLASS_shell});
    visit(face->frontShell, ReferenceRule{SLB_CLASS_shell});
  } else if (auto* shell = record.template As<ShellRecord>()) {
    visit(shell->region, ReferenceRule{SLB_CLASS_region, true, true});
  } else if (auto* group = record.template As<GroupRecord>()) {
    for (auto& member : group->members) {
      visit(member.entity, ReferenceRule{group->memberClass, true, true});
    }
  } else if (auto* attribute = record.template As<AttributeRecord>()) {
    visit(attribute->owner, ReferenceRule{SLB_CLASS_entity, true, true});
  }
}

bool IsValid(const SLB_ATTDEF_sf_s& definition);

// Whether an entity of the class may carry attributes of the definition.
bool MayOwn(SLB_class ownerClass, const SLB_ATTDEF_sf_s& definition);

}  // namespace corvane
