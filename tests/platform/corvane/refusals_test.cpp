// Every enquiry that takes one tag, tried with every kind of tag there is; and numbers that are not
// finite, given where a call reads a value. Nothing may answer what it was not asked about, and a
// refusal leaves the model as it was.

#include <cmath>

#include "corvane/attribute.h"
#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "corvane/group.h"
#include "corvane/measures.h"
#include "corvane/primitive.h"
#include "corvane/ranges.h"
#include "corvane/topology.h"
#include "corvane/transform.h"
#include "store_fixture.h"

namespace corvane {
namespace {

using RefusalsTest = StoreTest;

using AskList = SLB_error (*)(SLB_tag, int*, SLB_tag**);
using AskTag = SLB_error (*)(SLB_tag, SLB_tag*);

// One row of an enquiry table. Call is a function pointer type, AskList or AskTag, and through it
// overload resolution picks the matching Ask below, so one loop body can serve both tables.
template <typename Call>
struct Enquiry {
  // Printed when an expectation fails, as the loops give no other hint which call was tried.
  const char* name;
  // The widest class accepted. Subclasses count too, so a row that names SLB_CLASS_surf must also
  // answer for a plane or a cylinder.
  SLB_class takes;
  Call call;
};

// Stringises the call, so that the name in a failure message can't drift from the function called.
// The order matches the fields of Enquiry, which is filled by position.
#define ENQUIRY(call, takes) \
  { #call, takes, &call }

// Gives back the error alone. The answer is dropped, so the tables test who is answered and not
// whether the answer is right.
SLB_error Ask(AskList call, Tag tag) {
  Owned<Tag> answer;
  return call(tag, &answer.count, &answer.data);
}

SLB_error Ask(AskTag call, Tag tag) {
  Tag answer = SLB_null_tag;
  return call(tag, &answer);
}

// Each row must succeed for every collected tag of its class and fail for every other one. A new
// row therefore needs a call that reports no error even where it has nothing to list.
const Enquiry<AskList> kListEnquiries[] = {
    ENQUIRY(SLB_PARTITION_ask_bodies, SLB_CLASS_partition),
    ENQUIRY(SLB_PARTITION_ask_geoms, SLB_CLASS_partition),
    ENQUIRY(SLB_PART_ask_geoms, SLB_CLASS_body),
    ENQUIRY(SLB_PART_ask_groups, SLB_CLASS_body),
    ENQUIRY(SLB_PART_ask_all_attdefs, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_regions, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_shells, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_faces, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_edges, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_vertices, SLB_CLASS_body),
    ENQUIRY(SLB_FACE_ask_loops, SLB_CLASS_face),
    ENQUIRY(SLB_FACE_ask_edges, SLB_CLASS_face),
    ENQUIRY(SLB_FACE_ask_vertices, SLB_CLASS_face),
    ENQUIRY(SLB_LOOP_ask_fins, SLB_CLASS_loop),
    ENQUIRY(SLB_LOOP_ask_edges, SLB_CLASS_loop),
    ENQUIRY(SLB_LOOP_ask_vertices, SLB_CLASS_loop),
    ENQUIRY(SLB_EDGE_ask_shells, SLB_CLASS_edge),
    ENQUIRY(SLB_EDGE_ask_fins, SLB_CLASS_edge),
    ENQUIRY(SLB_EDGE_ask_faces, SLB_CLASS_edge),
    ENQUIRY(SLB_VERTEX_ask_faces, SLB_CLASS_vertex),
    ENQUIRY(SLB_CURVE_ask_edges_nmnl, SLB_CLASS_curve),
    ENQUIRY(SLB_SURF_ask_faces, SLB_CLASS_surf),
    ENQUIRY(SLB_GROUP_ask_entities, SLB_CLASS_group),
};

// The same contract for calls that answer with a single tag.
const Enquiry<AskTag> kTagEnquiries[] = {
    ENQUIRY(SLB_BODY_ask_first_face, SLB_CLASS_body),
    ENQUIRY(SLB_BODY_ask_first_edge, SLB_CLASS_body),
    ENQUIRY(SLB_REGION_ask_body, SLB_CLASS_region),
    ENQUIRY(SLB_SHELL_ask_body, SLB_CLASS_shell),
    ENQUIRY(SLB_FACE_ask_body, SLB_CLASS_face),
    ENQUIRY(SLB_FACE_ask_surf, SLB_CLASS_face),
    ENQUIRY(SLB_FACE_find_outer_loop, SLB_CLASS_face),
    ENQUIRY(SLB_LOOP_ask_face, SLB_CLASS_loop),
    ENQUIRY(SLB_FIN_ask_edge, SLB_CLASS_fin),
    ENQUIRY(SLB_FIN_ask_loop, SLB_CLASS_fin),
    ENQUIRY(SLB_FIN_ask_face, SLB_CLASS_fin),
    ENQUIRY(SLB_FIN_ask_next_in_loop, SLB_CLASS_fin),
    ENQUIRY(SLB_FIN_ask_previous_in_loop, SLB_CLASS_fin),
    ENQUIRY(SLB_EDGE_ask_curve, SLB_CLASS_edge),
    ENQUIRY(SLB_EDGE_ask_body, SLB_CLASS_edge),
    ENQUIRY(SLB_VERTEX_ask_body, SLB_CLASS_vertex),
    ENQUIRY(SLB_VERTEX_ask_point, SLB_CLASS_vertex),
    ENQUIRY(SLB_POINT_ask_part, SLB_CLASS_point),
    ENQUIRY(SLB_POINT_ask_vertex, SLB_CLASS_point),
    ENQUIRY(SLB_CURVE_ask_part, SLB_CLASS_curve),
    ENQUIRY(SLB_SURF_ask_part, SLB_CLASS_surf),
    ENQUIRY(SLB_ATTRIB_ask_attdef, SLB_CLASS_attrib),
    ENQUIRY(SLB_ATTRIB_ask_owner, SLB_CLASS_attrib),
    ENQUIRY(SLB_GROUP_ask_part, SLB_CLASS_group),
};

// A tag of every class that the kernel hands out, and some that name nothing.
Tags EveryKindOfTag(Tag attribute) {
  // The hole gives the body round faces and edges beside the flat and straight ones, so that more
  // than one subclass of surface and curve gets tried.
  const Tag body = MakeBlockWith(10, 10, 10, {RoundInset(5, 5, 2)});
  const Tag face = FacesOf(body).front();
  Tags tags = MembersOf(body, SLB_CLASS_entity);
  // Surfaces, curves and points are gathered through the topology that carries them. GeometryOf is
  // asked only of faces, edges and vertices.
  for (Tag topology : MembersOf(body, SLB_CLASS_topol)) {
    if (IsA(topology, SLB_CLASS_face) || IsA(topology, SLB_CLASS_edge) ||
        IsA(topology, SLB_CLASS_vertex)) {
      tags.push_back(GeometryOf(topology));
    }
  }
  Tag mark = SLB_null_tag, transform = SLB_null_tag;
  MustSucceed(SLB_PARTITION_make_pmark(CurrentPartition(), &mark));
  MustSucceed(SLB_TRANSF_create_translation({1, 0, 0}, &transform));
  Tag definition = SLB_null_tag, group = SLB_null_tag;
  MustSucceed(SLB_ATTRIB_ask_attdef(attribute, &definition));
  MustSucceed(SLB_GROUP_create_from_entities(body, SLB_CLASS_face, {&face, 1}, &group));
  tags.insert(tags.end(),
              {body, attribute, group, mark, transform, definition, CurrentPartition()});
  // Taken once all the real tags are in the list, so that it lies above each of them: if the
  // highest is 250, this is 1250. Together with the null tag and -1 it stands for tags that name
  // nothing.
  const Tag neverMade = *std::ranges::max_element(tags) + 1000;
  tags.insert(tags.end(), {neverMade, SLB_null_tag, -1});
  return tags;
}

// Tries each row of both tables with each collected tag, then compares the model with a copy taken
// beforehand.
TEST_F(RefusalsTest, AnEnquiryAnswersOnlyForTheClassThatItTakes) {
  const Tags tags = EveryKindOfTag(Label(MakeBlock(1, 1, 1), MakeDefinition("label"), 1));
  // Copied only after the tags are gathered, because gathering them makes bodies, a group and a
  // mark, which would otherwise show up as a change.
  const std::string before = FullCopy();
  for (Tag tag : tags) {
    const SLB_class tagClass = ClassOf(tag);
    // The null class is ruled out first, so a tag that names nothing is never expected to be
    // answered, whatever IsSubclass says of it.
    const auto takes = [&](SLB_class wanted) {
      return tagClass != SLB_CLASS_null && IsSubclass(tagClass, wanted);
    };
    const auto expect = [&](const auto& enquiry) {
      const SLB_error error = Ask(enquiry.call, tag);
      // Compares two truths, so it fails both when a wrong class is answered and when a right one
      // is refused. For a live tag of the wrong class any error will do.
      EXPECT_EQ(error == SLB_ERROR_none_c, takes(enquiry.takes))
          << enquiry.name << " of a tag of class " << tagClass << " gives " << error;
      // A tag that names nothing has to give this very error, before any complaint about its
      // class.
      if (tagClass == SLB_CLASS_null) {
        EXPECT_EQ(error, SLB_ERROR_dead_tag_c) << enquiry.name;
      }
    };
    std::ranges::for_each(kListEnquiries, expect);
    std::ranges::for_each(kTagEnquiries, expect);
  }
  EXPECT_EQ(FullCopy(), before);
}

// Each call has sound tags and a single argument spoilt by a NaN, so nothing else in it accounts
// for the refusal.
TEST_F(RefusalsTest, NumbersThatAreNotFiniteAreBadValues) {
  const double nan = std::nan("");
  const SLB_vector_s nowhere{nan, 0, 0};
  const Tag body = MakeBlockWith(10, 10, 10, {RoundInset(5, 5, 2)});
  const Tag face = FaceAt(body, {1, 1, 10}), edge = EdgeAt(body, {5, 0, 10});
  const Tag surface = GeometryOf(face), curve = GeometryOf(edge);
  const std::string before = FullCopy();
  SLB_vector_s vectors[3];
  SLB_uv_s uv;
  double t = 0;
  Tag tag = SLB_null_tag;
  SLB_range_vector_r_s range;
  SLB_containment containment{};
  // The calls run in the order written, all before the first check. The output variables are
  // shared, as their contents are never read.
  const SLB_error errors[] = {
      SLB_SURF_eval(surface, {nan, 0}, 1, vectors),
      SLB_CURVE_eval(curve, nan, 1, vectors),
      SLB_SURF_parameterise_vector(surface, nowhere, &uv),
      SLB_CURVE_parameterise_vector(curve, nowhere, &t),
      SLB_FACE_contains_vectors(face, {&nowhere, 1}, &tag),
      SLB_GEOM_range_vector(surface, nowhere, &range),
      SLB_TOPOL_range_vector(body, nowhere, &range),
      SLB_BODY_contains_vector(body, nowhere, &containment),
      SLB_TRANSF_create_rotation({}, {0, 0, 1}, nan, &tag),
      SLB_TRANSF_create_equal_scale(nan, {}, &tag),
      SLB_TRANSF_create_reflection({}, nowhere, &tag),
      SLB_EDGE_set_precision(edge, nan),
      SLB_BODY_create_solid_cyl(nan, 1, {}, &tag),
      SLB_BODY_create_solid_sphere(1, {.location = nowhere}, &tag),
  };
  // Bound by reference because the row number is the distance from the start of the array; a copy
  // would have an unrelated address. Rows count from 0, so row 8 is the rotation.
  for (const SLB_error& error : errors)
    EXPECT_EQ(error, SLB_ERROR_bad_value_c) << "row " << &error - errors;
  EXPECT_EQ(FullCopy(), before);
}

TEST_F(RefusalsTest, NoGeometryIsMadeOutsideTheModelSpace) {
  // The space reaches from -edge to edge along each axis.
  const double edge = SLB_size_box / 2;
  const Tag body = MakeBlock(10, 10, 10);
  Tag up = SLB_null_tag, down = SLB_null_tag;
  // Making so long a translation is allowed; it is applying it to a body that must be refused.
  // Both are made before the copy is taken.
  MustSucceed(SLB_TRANSF_create_translation({0, 0, 1e300}, &up));
  MustSucceed(SLB_TRANSF_create_translation({0, 0, -1e300}, &down));
  const std::string before = FullCopy();
  Tag tag = SLB_null_tag;
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    // Outside by one part in a thousand million: were edge 500, this would be 500.0000005. A loose
    // tolerance in the check would let it through.
    const double out = side * edge * (1 + 1e-9);
    // Finite, so a test for NaN or infinity doesn't catch it, yet its square overflows a double.
    const double far = side * 1e300;
    const Tag away = side > 0 ? up : down;
    SLB_TOPOL_local_r_s moved;
    // Some rows start inside and reach out: the circle is centred on the origin but has a radius
    // of 1.5 edge, and the sphere of radius 1 ends half a unit beyond the limit. The line and the
    // plane run parallel to the limit just outside it and never enter.
    const SLB_error errors[] = {
        SLB_POINT_create({{out, 0, 0}}, &tag),
        SLB_POINT_create({{far, far, far}}, &tag),
        SLB_LINE_create({{{0, out, 0}, {0, 0, 1}}}, &tag),
        SLB_PLANE_create({{{0, 0, out}, {0, 0, 1}, {1, 0, 0}}}, &tag),
        SLB_CIRCLE_create({{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, edge * 1.5}, &tag),
        SLB_CYL_create({{{out, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1}, &tag),
        SLB_BODY_create_solid_sphere(1, {.location = {0, 0, side * (edge - 0.5)}}, &tag),
        SLB_BODY_create_solid_block(1, 1, 1, {.location = {0, 0, out}}, &tag),
        SLB_BODY_create_solid_block(2 * edge, 1, 1, {.location = {side, 0, 0}}, &tag),
        SLB_BODY_transform_2(body, away, kLinearTolerance, {}, nullptr, &moved),
    };
    for (const SLB_error& error : errors) {
      EXPECT_EQ(error, SLB_ERROR_bad_value_c) << "row " << &error - errors;
    }
  }
  // Must come before the calls below, which succeed and so do change the model.
  EXPECT_EQ(FullCopy(), before);

  // Unbounded geometry whose frame lies outside, but which passes through the space, is made.
  MustSucceed(SLB_PLANE_create({{{3 * edge, 0, 1}, {0, 0, 1}, {1, 0, 0}}}, &tag));
  MustSucceed(SLB_LINE_create({{{0, 0, -3 * edge}, {0, 0, 1}}}, &tag));
  // A corner of the space: the limits themselves still belong to it.
  MustSucceed(SLB_POINT_create({{edge, -edge, edge}}, &tag));
}

}  // namespace
}  // namespace corvane
