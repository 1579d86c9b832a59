// The checks on a part that has been read, before any of it enters the session.

#include <set>

#include "files/part_image.h"

namespace corvane {
namespace {

// Refuses a file image whose parts could not be taken into the session as they stand; any failed
// check reports a corrupt file. Definitions are checked first, because attributes are measured
// against them. Each part then goes through CheckOrder, CheckReferences and CheckRecords in that
// sequence, as the later checks follow positions and read record types that the earlier ones have
// established.
void RequireSound(bool condition) { Require(condition, SLB_ERROR_file_corrupt_c); }

// Positions count from 1, and 0 stands for null, so a position must be known to be neither null
// nor out of range before it comes here.
const Record& At(const PartImage& part, Tag position) { return part[position - 1]; }

void CheckOrder(const PartImage& part) {
  RequireSound(part.size() >= 2 && part[0].As<BodyRecord>() && part[0].identifier == 0);
  const BodyRecord& body = *part[0].As<BodyRecord>();
  RequireSound(body.type >= SLB_BODY_type_solid_c && body.type <= SLB_BODY_type_general_c);

  int lastIdentifier = 0;
  bool hasRegion = false;
  for (const Record& record : std::span(part).subspan(1)) {
    RequireSound(!record.As<BodyRecord>());
    hasRegion |= record.As<RegionRecord>() != nullptr;
    if (record.As<AttributeRecord>()) {
      RequireSound(record.identifier == 0);
    } else {
      // Exchange gives the previous identifier while storing this one, so identifiers must rise
      // strictly from above 0. With 1, 4, 4 the last test is 4 > 4 and fails.
      RequireSound(record.identifier > std::exchange(lastIdentifier, record.identifier));
    }
  }
  // The body's counter must not lie below an identifier in use: identifiers up to 9 pass with a
  // counter of 9 and fail with 8.
  RequireSound(hasRegion && lastIdentifier <= body.lastIdentifier);
}

void CheckReferences(const PartImage& part) {
  // Each of these belongs to one entity alone.
  std::set<Tag> owned;
  for (const Record& record : part) {
    ForEachReference(record, [&](Tag target, const ReferenceRule& rule) {
      if (target == SLB_null_tag) return RequireSound(!rule.required);
      // The range is tested before At uses the position as an index.
      RequireSound(target > 0 && target <= std::ssize(part));
      const SLB_class targetClass = At(part, target).entityClass;
      RequireSound(IsSubclass(targetClass, rule.target) && targetClass != SLB_CLASS_attrib);
      // Surfaces are left out, since several faces may share one. Groups are exempt below because
      // listing an entity does not make it theirs.
      const bool isOwned = rule.target == SLB_CLASS_point || rule.target == SLB_CLASS_curve ||
                           rule.target == SLB_CLASS_fin;
      if (isOwned && !record.As<GroupRecord>()) RequireSound(owned.insert(target).second);
    });
  }
  for (Tag position = 1; position <= std::ssize(part); ++position) {
    // A fin must be listed by a loop, and the set above has already refused a second listing.
    if (At(part, position).As<FinRecord>()) RequireSound(owned.contains(position));
  }
}

void CheckLoop(const PartImage& part, Tag position, const LoopRecord& loop) {
  RequireSound(loop.fins.empty() != (loop.vertex == SLB_null_tag));
  // The fin must name the loop that lists it. As<FinRecord> can be followed without a test because
  // CheckReferences has settled the class.
  for (Tag fin : loop.fins) RequireSound(At(part, fin).As<FinRecord>()->loop == position);
}

void CheckGroup(const GroupRecord& group) {
  RequireSound(IsSubclass(group.memberClass, SLB_CLASS_entity));
  std::set<Tag> members;
  for (const GroupMember& member : group.members)
    RequireSound(members.insert(member.entity).second);
}

void CheckAttribute(const FileImage& image, const PartImage& part,
                    const AttributeRecord& attribute) {
  RequireSound(attribute.definition > 0 && attribute.definition <= std::ssize(image.definitions));
  const SLB_ATTDEF_sf_s& definition = image.definitions[attribute.definition - 1];
  // Asks the definition whether it allows an owner of this class.
  RequireSound(MayOwn(At(part, attribute.owner).entityClass, definition));
  // The counts must agree before the loop, which uses one index for both lists.
  RequireSound(attribute.fields.size() == definition.fields.size());
  for (std::size_t i = 0; i < attribute.fields.size(); ++i) {
    // The held alternative must be the one that an empty field of the defined type has, so a
    // number where text is due is refused.
    RequireSound(attribute.fields[i].index() == EmptyField(definition.fields[i].type).index());
  }
}

void CheckRecords(const FileImage& image, const PartImage& part) {
  for (Tag position = 1; position <= std::ssize(part); ++position) {
    const Record& record = At(part, position);
    if (const auto* loop = record.As<LoopRecord>()) CheckLoop(part, position, *loop);
    if (const auto* group = record.As<GroupRecord>()) CheckGroup(*group);
    if (const auto* attribute = record.As<AttributeRecord>())
      CheckAttribute(image, part, *attribute);
    // The comparison is written so that a NaN fails it as well as a negative number.
    if (const auto* vertex = record.As<VertexRecord>()) RequireSound(vertex->tolerance >= 0);
    if (const auto* edge = record.As<EdgeRecord>()) {
      // A ring must have a null end, and any other edge must have one that is not null.
      RequireSound(edge->tolerance >= 0 && edge->IsRing() == (edge->end == SLB_null_tag));
    }
  }
}

}  // namespace

void RequireConsistent(const FileImage& image) {
  std::set<std::string_view> names;
  for (const SLB_ATTDEF_sf_s& definition : image.definitions) {
    // Names must be unique within the file, because AdoptDefinitions looks definitions up by name.
    RequireSound(IsValid(definition) && names.insert(definition.name).second);
  }
  for (const PartImage& part : image.parts) {
    CheckOrder(part);
    CheckReferences(part);
    CheckRecords(image, part);
  }
}

}  // namespace corvane
