/*
 * Gives store tests short ways to make marks, attributes and edits, and two checks on what a
 * kernel call leaves behind. One is the count of live allocations, taken when the fixture is built
 * and compared when it is destroyed. The other is a text copy of a partition: a test takes it
 * before a call that should be refused and again afterwards, and equal strings mean that nothing
 * it lists has changed.
 */
#pragma once

// What the tests of the store share.

#include <gmock/gmock.h>

#include <sstream>
#include <string>

#include "corvane/attribute.h"
#include "corvane/editor.h"
#include "corvane/memory.h"
#include "corvane/partition.h"
#include "corvane/session.h"
#include "support/solids.h"

namespace corvane {

// Also fails a test that leaks kernel memory.
class StoreTest : public KernelTest {
 protected:
  // This runs after the test's own locals are gone, so arrays that they own are already freed, and
  // before the base fixture is torn down.
  ~StoreTest() override { EXPECT_EQ(LiveAllocations(), allocationsAtStart_); }

  // The default is worked out at each call, so it follows a change of the current partition.
  static Tag MakeMark(Tag partition = CurrentPartition()) {
    Tag mark = SLB_null_tag;
    MustSucceed(SLB_PARTITION_make_pmark(partition, &mark));
    return mark;
  }

  // One integer field, on any entity.
  static Tag MakeDefinition(const char* name) {
    Tag definition = SLB_null_tag;
    MustSucceed(SLB_ATTDEF_create_2(
        {.name = name, .owner_classes = {SLB_CLASS_entity}, .fields = {{SLB_field_integer_c, "n"}}},
        &definition));
    return definition;
  }

  static Tag Label(Tag owner, Tag definition, int value) {
    Tag attribute = SLB_null_tag;
    MustSucceed(SLB_ATTRIB_create_empty(owner, definition, &attribute));
    MustSucceed(SLB_ATTRIB_set_ints(attribute, 0, {&value, 1}));
    return attribute;
  }

  // Reads the first value of field 0, so each attribute on `owner` must have an integer there, as
  // those from `Label` do. `FullCopy` relies on this too, for whatever it describes.
  static std::vector<int> LabelsOf(Tag owner) {
    std::vector<int> labels;
    for (Tag attribute : AttributesOf(owner)) {
      MustSucceed(SLB_ATTRIB_ask_nth_int(attribute, 0, 0, &labels.emplace_back()));
    }
    return labels;
  }

  static Tags MembersOfGroup(Tag group) {
    Tags entities;
    for (const GroupMember& member : GroupMembers(group)) entities.push_back(member.entity);
    return entities;
  }

  // Runs `work(editor)` and commits.
  template <typename Work>
  static auto Edited(Work&& work) {
    Editor editor;
    if constexpr (std::is_void_v<decltype(work(editor))>) {
      work(editor);
      editor.Commit();
    } else {
      // The result is held so that the commit comes after the work but before the caller sees it.
      auto result = work(editor);
      editor.Commit();
      return result;
    }
  }

  // Everything that can be seen of a partition, tags and indexes included.
  static std::string FullCopy(Tag partition = CurrentPartition()) {
    Owned<Tag> bodies;
    Owned<Tag> geometry;
    MustSucceed(SLB_PARTITION_ask_bodies(partition, &bodies.count, &bodies.data));
    // The partition's geometry is asked for separately from its bodies, and is described first.
    MustSucceed(SLB_PARTITION_ask_geoms(partition, &geometry.count, &geometry.data));
    std::ostringstream text;
    for (Tag tag : geometry) Describe(tag, text);
    for (Tag body : bodies) {
      Describe(body, text);
      for (Tag member : MembersOf(body, SLB_CLASS_entity)) Describe(member, text);
    }
    return text.str();
  }

 private:
  static int LiveAllocations() {
    int count = 0;
    SLB_MEMORY_ask_live_count(&count);
    return count;
  }

  static void Describe(Tag tag, std::ostream& text) {
    // A list ends in a space even when it is empty, so a value that moves from one list to the
    // next still changes the text.
    const auto list = [&](const auto& values) {
      for (const auto& value : values) text << value << ',';
      text << ' ';
    };
    list(Tags{tag, ClassOf(tag), IdentifierOf(tag), BodyOf(tag)});
    list(GroupsOf(tag));
    list(AttributesOf(tag));
    list(LabelsOf(tag));
    // The tests below are not exclusive: a curve, say, is also geometry and gets both its users
    // and its numbers.
    if (IsA(tag, SLB_CLASS_geom)) list(UsersOf(tag));
    if (IsA(tag, SLB_CLASS_curve)) list(ToNumbers(CurveOf(tag)));
    if (IsA(tag, SLB_CLASS_surf)) list(ToNumbers(SurfaceOf(tag)));
    if (IsA(tag, SLB_CLASS_point)) {
      const Vec3& position = PositionOf(tag);
      list(std::array{position.x, position.y, position.z});
    }
    if (IsA(tag, SLB_CLASS_group)) list(MembersOfGroup(tag));
    if (IsA(tag, SLB_CLASS_vertex)) {
      list(EdgesOf(tag));
      list(std::array{GetVertex(tag).tolerance});
    }
    if (IsA(tag, SLB_CLASS_edge)) {
      list(VerticesOf(tag));
      list(std::array{GetEdge(tag).tolerance});
    }
    if (IsA(tag, SLB_CLASS_edge) || IsA(tag, SLB_CLASS_face)) list(FinsOf(tag));
    if (IsA(tag, SLB_CLASS_face)) list(ShellsOf(tag));
    text << '\n';
  }

  // Set once the base fixture is built, so what that allocates beforehand is not counted against
  // the test.
  int allocationsAtStart_ = LiveAllocations();
};

}  // namespace corvane
