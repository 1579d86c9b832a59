// Kernel entities in snapshots, as plain tags.

#include <algorithm>
#include <string>

#include "foundation/text.h"
#include "gyx/types.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

// clang-format off
#define ROW(token) {token, #token}
// The rows are scanned in order, so the first of two rows with one token gives its name. The end
// row is the one without a name: its token, the null class, also stands in a row of its own.
constexpr KernelClassName kClassNames[] = {
    ROW(SLB_CLASS_attrib), ROW(SLB_CLASS_attdef), ROW(SLB_CLASS_group), ROW(SLB_CLASS_transf),
    ROW(SLB_CLASS_ki_list), ROW(SLB_CLASS_topol), ROW(SLB_CLASS_part), ROW(SLB_CLASS_assembly),
    ROW(SLB_CLASS_body), ROW(SLB_CLASS_instance), ROW(SLB_CLASS_region), ROW(SLB_CLASS_shell),
    ROW(SLB_CLASS_face), ROW(SLB_CLASS_loop), ROW(SLB_CLASS_edge), ROW(SLB_CLASS_fin),
    ROW(SLB_CLASS_vertex), ROW(SLB_CLASS_geom), ROW(SLB_CLASS_surf), ROW(SLB_CLASS_plane),
    ROW(SLB_CLASS_cyl), ROW(SLB_CLASS_cone), ROW(SLB_CLASS_sphere), ROW(SLB_CLASS_torus),
    ROW(SLB_CLASS_bsurf), ROW(SLB_CLASS_offset), ROW(SLB_CLASS_fsurf), ROW(SLB_CLASS_swept),
    ROW(SLB_CLASS_spun), ROW(SLB_CLASS_blendsf), ROW(SLB_CLASS_curve), ROW(SLB_CLASS_line),
    ROW(SLB_CLASS_circle), ROW(SLB_CLASS_ellipse), ROW(SLB_CLASS_bcurve), ROW(SLB_CLASS_icurve),
    ROW(SLB_CLASS_fcurve), ROW(SLB_CLASS_spcurve), ROW(SLB_CLASS_trcurve), ROW(SLB_CLASS_cpcurve),
    ROW(SLB_CLASS_point), ROW(SLB_CLASS_partition), ROW(SLB_CLASS_mark), ROW(SLB_CLASS_pmark),
    ROW(GYX_CLASS_plate), ROW(GYX_CLASS_joint), ROW(GYX_CLASS_feat), ROW(GYX_CLASS_attdef),
    ROW(SLB_CLASS_null), ROW(GYX_CLASS_cref), ROW(SLB_CLASS_mesh), ROW(SLB_CLASS_pline),
    ROW(SLB_CLASS_mtopol), ROW(SLB_CLASS_mfacet), ROW(SLB_CLASS_mfin), ROW(SLB_CLASS_mvertex),
    ROW(SLB_CLASS_mfin_index),
    {SLB_CLASS_null, nullptr},
};
#undef ROW
// clang-format on

const char* NameOfClass(int token) {
  // Stops at the first matching row or at the nameless end row. A token found in no row still
  // gives a valid string and not a null pointer, which matters because the writer builds a
  // string_view from the result.
  const KernelClassName* row = KernelClassNameTable();
  while (row->name && row->token != token) ++row;
  return row->name ? row->name : "";
}

// Matches without regard to case. An unknown name runs on to the end row, whose token is the null
// class, so no separate failure is needed.
int ClassOfName(const std::string& name) {
  const KernelClassName* row = KernelClassNameTable();
  while (row->name && !IsEqualNoCase(row->name, name.c_str())) ++row;
  return row->token;
}

// Where an entity lies.
struct EntityAddress {
  // These defaults are what gets written for a null or dead tag when nulls are kept.
  int identifier = 0;
  int classToken = SLB_CLASS_null;
  int record = 0;
  int index = 0;
};

// False, with zeros for what is unknown, when the entity is dead or its body has no record.
bool FindAddress(SnapshotXMLIO& io, Tag entity, EntityAddress& address) {
  const SLBUtils utils;
  if (!utils.IsEntity(entity)) return false;
  // Identifier and class are filled in before the record is looked up, so an entity whose body has
  // no record still carries them when this returns false.
  address.identifier = utils.EntityGetIdentifier(entity);
  address.classToken = utils.GetClassToken(entity);
  const Tag body = GetOwningBodyTag(entity);
  // An entity without an owning body is looked up by its own tag, and FindEntity returns such a
  // holder directly.
  return io.GetIdsFromTag(body != kNullTag ? body : entity, address.record, address.index);
}

Tag FindEntity(SnapshotXMLIO& io, const EntityAddress& address) {
  const ZELMOBody holder(io.GetTagFromIds(address.record, address.index));
  // A holder that is not a body is itself the answer, as is the body when the class asks for one.
  // The identifier is ignored in both cases.
  if (!holder.IsBody() || address.classToken == SLB_CLASS_body) return holder.GetTag();
  // An address without a class is looked up as a face.
  return holder.FindEntityByIdentifierAndToken(
      address.classToken == SLB_CLASS_null ? SLB_CLASS_face : address.classToken,
      address.identifier);
}

}  // namespace

const KernelClassName* KernelClassNameTable() { return kClassNames; }

bool DoIOKernelClassToken(SnapshotXMLIO& io, const char* name, int& token, bool* wasEmpty) {
  // Writing ends here, so wasEmpty is set only by reading.
  if (io.IsWriting()) return io.DoIO(name, std::string_view(NameOfClass(token)));
  std::string text;
  if (!io.DoIO(name, text)) return false;
  // An empty text and an unknown name both give the null class, and this flag lets the caller tell
  // them apart. A failed read leaves both outputs untouched.
  if (wasEmpty) *wasEmpty = text.empty();
  token = ClassOfName(text);
  return true;
}

bool DoIOEntityTag(SnapshotXMLIO& io, Tag& tag, const char* elementName, const char* idName,
                   const char* className, const char* bodyIdName, bool keepNull) {
  // Nothing is written for a null tag, and reading a missing element below gives the null tag
  // back, so the two directions match.
  if (io.IsWriting() && tag == kNullTag && !keepNull) return true;
  if (elementName) {
    const XmlElement element(io, elementName);
    // Calls itself without an element name while the element is in scope, so the fields are
    // handled by the code below.
    if (element) return DoIOEntityTag(io, tag, nullptr, idName, className, bodyIdName, keepNull);
    if (io.IsReading()) tag = kNullTag;
    // An element that is not there is normal when reading but a failure when writing.
    return io.IsReading();
  }

  EntityAddress address;
  // FindAddress must run for every write because it fills the address. keepNull stands last since
  // it only excuses the failure and must not skip the call.
  if (io.IsWriting() && !FindAddress(io, tag, address) && !keepNull) return false;
  // Index 0 is left out only when writing without keepNull; reading always asks for it.
  const bool omitsIndex = io.IsWriting() && address.index == 0 && !keepNull;
  // The chain stops at the first field that fails, and the tag is then left as it was.
  const bool done = io.DoIO(idName, address.identifier) &&
                    DoIOKernelClassToken(io, className, address.classToken) &&
                    io.DoIO(bodyIdName, address.record) &&
                    (omitsIndex || io.DoIO("bodyIndex", address.index));
  if (done && io.IsReading()) tag = FindEntity(io, address);
  return done;
}

bool DoIOEntityTagArray(SnapshotXMLIO& io, const char* childName, std::vector<Tag>& tags,
                        bool keepNull) {
  const auto doTag = [&](Tag& tag) {
    return DoIOEntityTag(io, tag, nullptr, "id", "class", "bodyId", keepNull);
  };
  // Reading has to fill the caller's own vector, and keepNull writes each tag in its place, so
  // neither may use the filtered copy below.
  if (io.IsReading() || keepNull) return DoIOChildren(io, childName, tags, doTag);

  std::vector<Tag> live = tags;
  // Filters a copy, so writing does not change the caller's list. A dead tag left in would make
  // DoIOEntityTag fail. Positions are not kept: a live, a dead and a live tag are written as two
  // children.
  std::erase_if(live, [](Tag tag) { return !SLBUtils().IsEntity(tag); });
  return DoIOChildren(io, childName, live, doTag);
}

bool DoIOEntityTagArrays(SnapshotXMLIO& io, const char* arrayName, const char* childName,
                         std::vector<std::vector<Tag>>& tags, bool keepNull) {
  return DoIOChildren(io, arrayName, tags, [&](std::vector<Tag>& list) {
    return DoIOEntityTagArray(io, childName, list, keepNull);
  });
}

}  // namespace ZELMOUNIT017
