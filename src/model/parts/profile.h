#pragma once

// A planar sketch of wire bodies.
//
// Its edges are edited like faces: an update sweeps each wire a short way along the plane's normal
// into a sheet, lets the face change work on that, and turns the sheet back into a wire. In
// between, an attribute marks which edges of the sheet are the profile's own. An edge that the face
// change makes has no marker, and counts as the profile's when it lies in the plane.

#include <vector>

#include "foundation/vec.h"
#include "model/parts/wireframe.h"

namespace ZELMOUNIT017 {

struct ProfileFields {
  Vec position;
  Dir normal;
  Dir xDirection = Dir::XAxis();
  Tag planeGeometry = kNullTag;
};

class Profile final : public Undoable<Profile, ProfileFields, Wireframe> {
 public:
  // Does not check the bodies: see CheckWireBodiesInPlane.
  static Profile* Create(Interaction* interaction, const std::vector<ZELMOBody>& wireBodies,
                         const Vec& position, const Dir& normal, const Dir& xDirection,
                         ResultType* result = nullptr);
  // Each body must be a wire or a lone vertex, and lie in the plane.
  static bool CheckWireBodiesInPlane(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                                     const Vec& position, const Dir& normal,
                                     ResultType* result = nullptr);

  // Combines the wire bodies into the first, which becomes the profile's only body.
  bool UniteWireBodies();

  // ---- The plane

  const Vec& GetPlanePosition() const { return fields_.position; }
  const Dir& GetPlaneNormal() const { return fields_.normal; }
  const Dir& GetPlaneXDirection() const { return fields_.xDirection; }
  void GetPlaneDefinition(Vec& position, Dir& normal, Dir& xDirection) const;

  // A kernel plane that the profile owns and that no reference may name. Null until it is made.
  Tag GetPlaneGeometry() const { return fields_.planeGeometry; }
  Tag GetOrMakePlaneGeometry();

  // ---- Between wire and sheet

  // The values of the marker attribute.
  static constexpr int kNoMarker = -1;
  static constexpr int kMadeBySweep = 0;
  static constexpr int kProfileEdge = 1;

  static const char* GetAttDefName();
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);
  static int GetProfileEntityMarker(Interaction* interaction, Tag entity);

  // Appends a pair (wire entity, what it was swept into) for each lateral entity.
  static bool SweepToSheetBody(Interaction* interaction, const ZELMOBody& body,
                               const Dir& direction, double distance,
                               std::vector<TagPair>& laterals);
  static bool RevertToWireBody(Interaction* interaction, const ZELMOBody& body);

  // Whether an edge, of the wire or of the sheet, is one of the profile's own.
  bool IsWireBodyEdge(Tag edge);
  // The profile's edge that bounds a face of the sheet, or the null tag.
  Tag FindWireBodyEdgeForSweptFace(Tag face) const;

  // ---- Life and snapshots

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Profile* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  Tag TestGetOrMakePlaneGeometry() { return GetOrMakePlaneGeometry(); }
  bool TestSweepToSheetBodies(double distance, std::vector<TagPair>& laterals);
  bool TestRevertToWireBodies();
  // Both replace the list by the profile's own, whether the body is a wire or a sheet.
  void TestGetWireBodyEdges(const ZELMOBody& body, std::vector<Tag>& edges);
  void TestGetWireBodyVertices(const ZELMOBody& body, std::vector<Tag>& vertices);
  // A profile of one body absorbs the new ones; any other lists them.
  bool TestAddWireBodiesToExistingProfile(Interaction* interaction,
                                          const std::vector<ZELMOBody>& bodies, bool& combined);
  void TestTransformProfile(const Xform& xform);

 private:
  friend Undoable;

  explicit Profile(Interaction* interaction) : Undoable(interaction, ObjectTypeProfile) {}

  static void DeleteMarkers(Interaction* interaction, const ZELMOBody& body);
  int ComparePlanes(const Profile& other, CompareMode mode) const;
};

}  // namespace ZELMOUNIT017
