#pragma once

// A sheet-metal corner: where two flanges, each bent up from a base plate, meet with a gap (or an
// overlap) between their end faces. The end faces are thickness faces grouped by side (1 and 2,
// facing each other across the corner) and by level (1 next to the base plates, 2 bent up from
// level 1, and so on).
//
// The faces are not stored in the object: they are the topologies of a toolkit feature that the
// corner owns (its CPF), each labelled +k for side 1 at level k and -k for side 2. The feature
// carries one attribute that leads back to the corner and to the interaction that made it.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/undoable.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class EntityChangesForUpdate;
class Reference;

struct CornerFields {
  CornerType type = CornerTypeFixedGapSize;
  Tag cpf = kNullTag;  // The feature whose topologies are the thickness faces.
  double gapSize = 0;  // Set by the constructor: ten times the modelling tolerance.
  double overlapRatio = 0;
  // A layer face of each side's base plate. Either may be null; both may be the same reference.
  Reference* side1BasePlateLayerFace = nullptr;
  Reference* side2BasePlateLayerFace = nullptr;
};

// The two sides' values of one corner question, side 1 first.
template <typename T>
using CornerSides = std::pair<T, T>;

class Corner final : public Undoable<Corner, CornerFields> {
 public:
  // The attribute data written on the feature; earlier versions did not name the interaction.
  static constexpr int kAttributeVersion = 2;

  // ---- Making

  // Index k of a face list holds the faces of level k+1. Null on refusal, with result 142 for a
  // flared corner's faces off their planes and 1 otherwise; a refusal before the feature is made
  // leaves nothing behind.
  static Corner* Create(Interaction* interaction, const std::vector<std::vector<Tag>>& side1Faces,
                        const std::vector<std::vector<Tag>>& side2Faces, Reference* side1Ref,
                        Reference* side2Ref, CornerType type, ResultType& result);
  static Corner* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // The face-list checks of Create. `referenced` tells whether any face, or an edge or vertex of
  // one, is referenced by the interaction.
  static bool CheckThicknessFaceLists(Interaction* interaction,
                                      const std::vector<std::vector<Tag>>& side1Faces,
                                      const std::vector<std::vector<Tag>>& side2Faces,
                                      CornerType type, bool& referenced, ResultType& result);
  // Each side's first face must lie on its base plate's heal plane against the bend; result 142.
  static bool CheckFlaredCornerFaces(Interaction* interaction, Tag basePlate1, Tag basePlate2,
                                     Tag bendFace, const std::vector<std::vector<Tag>>& side1Faces,
                                     const std::vector<std::vector<Tag>>& side2Faces,
                                     ResultType& result);

  // ---- What it holds

  CornerType GetCornerType() const { return fields_.type; }
  double GetGapSize() const { return fields_.gapSize; }
  void SetGapSize(double gapSize);
  double GetOverlapRatio() const { return fields_.overlapRatio; }
  void SetOverlapRatio(double ratio);
  void GetBasePlateLayerReferences(Reference*& side1, Reference*& side2) const;
  // The plate of side 1's or side 2's base-plate layer face; 0 for another side or no reference.
  Tag GetBasePlate(int side) const;
  bool HasSingleBasePlate() const;
  // The body of the feature; the null body without a live feature.
  ZELMOBody GetBody() const;
  Tag TestGetCPF() const;  // The null tag unless the feature is a live toolkit item.

  // Side by side, index by index: first the levels that have side-2 faces, from the highest down,
  // then those with side-1 faces only, upwards; a side without faces at a level gets an empty list.
  // False, with the outputs untouched, without a live feature.
  bool GetThicknessFaces(std::vector<std::vector<Tag>>& side1,
                         std::vector<std::vector<Tag>>& side2) const;
  // Appends the thickness faces that stay variational while corner features are hidden.
  void GetVariationalThicknessFaces(std::vector<Tag>& faces) const;
  void InsertPlates(std::set<Tag>& plates) const;  // The plates of all thickness faces.
  void TestSetBaseRefs(Reference* side1, Reference* side2);

  // ---- The attribute on the feature

  static const char* GetAttDefName() { return "HARLUND/ZELMO_CORNER"; }
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);
  // The feature's one corner attribute, else the null tag.
  static Tag GetAttributeFromCPF(Interaction* interaction, Tag cpf);
  Tag TestGetAttributeFromCPF() const;
  static Corner* GetCornerFromCPF(Interaction* interaction, Tag cpf);
  // The interaction tag that an attribute of the definition names; 0 for a foreign definition, an
  // old version or a short record. Needs no interaction.
  static Tag GetInteractionTagFromAttribute(Tag definition, Tag attribute);
  // Writes the version, the corner's tag and its interaction's; a failed write goes unreported.
  void SetAttributeData(Tag attribute);

  // ---- Whether the model honours it. Only a fixed corner of one level, whose two flanges stand
  // on one base plate and are not inside one contour flange, can be judged: any other answers
  // false with result 4. A failure adds one invalidity, against the corner, to the outputs given.

  bool IsSatisfied(ResultType& result, int* invalidCount, std::vector<Tag>* invalidEntities,
                   std::vector<InvalidityType>* invalidities) const;
  // On success, the faces and the plate of each side. The report outputs are not used.
  bool IsSingleLevel2BendCorner(int* invalidCount, std::vector<Tag>* invalidEntities,
                                std::vector<InvalidityType>* invalidities,
                                std::vector<Tag> sideFaces[2], Tag sidePlates[2]) const;

  // ---- Geometry of plates, bends and faces

  // half = half the angle between the two planar faces' normals; whether it is below a quarter
  // turn.
  static bool IsSmallCornerAngle(Interaction* interaction, Tag face1, Tag face2, double* halfAngle);
  // The bends between platesA[i] and platesB[i]: coaxial inner and outer faces, coplanar inner
  // axes, equal inner radii.
  bool FindLevelBendFaces(const Tag platesA[2], const Tag platesB[2], Tag inner[2],
                          Tag outer[2]) const;
  // Next to each bend face: the layer face on one of the two plates, and one on another plate.
  bool FindBendAdjacentLayerFaces(const Tag plates[2], const Tag bendFaces[2], Tag onPlates[2],
                                  Tag offPlates[2]) const;
  // For each side's plate, its (near, far) layer faces as seen along the direction, on the planes
  // after the changes.
  void DetermineNearFarSideFacesForGeneralCornerLevel(const Tag plates[2], const Dir& direction,
                                                      const Dir sideDirections[2],
                                                      const EntityChangesForUpdate& changes,
                                                      std::pair<Tag, Tag> nearFar[2],
                                                      bool parallel[2]) const;
  bool CheckLevelLayerConsistency(const Tag plates[2], const Tag faces[2], const Dir& direction,
                                  const Dir sideDirections[2]) const;
  bool AreLevelLayersConsistent(const Tag plates[2], const Tag faces[2],
                                const std::pair<Tag, Tag> nearFar[2]) const;
  // The bisector of the two base plates' layer faces after the changes; false on one base plate.
  bool ComputeBasePlateSymmetryPlane(const EntityChangesForUpdate& changes, Vec& point,
                                     Dir& normal) const;
  // A walk over unlabelled thickness faces from the face; true once two of this corner's faces
  // are found.
  bool CanFindMultipleCornerThicknessFacesByAdjacencySearch(const FaceCornerLabels& labels,
                                                            Tag face, std::set<Tag>& found) const;
  // The plate's border face next to exactly one of this corner's thickness faces, or 0.
  Tag FindTopRowThicknessFaceForGeneralCornerPlate(Tag plate, const FaceCornerLabels& labels) const;

  // ---- Configure's index

  // Adds the corner's labels and, for a general corner, its rows, levels and directions. Result
  // 139 when the corner cannot be analysed.
  void BuildCachedData(const ContourFlangePositions& contourFlangePlatePositions,
                       CornerDataCache& cache, ResultType& result) const;
  void BuildGeneralCornerData(const ContourFlangePositions& contourFlangePlatePositions,
                              CornerDataCache& cache, ResultType& result) const;
  // 0 or 139. The flange outputs carry over from one level to the next.
  int FindLevelContourFlanges(int level, const std::vector<Tag>& side1Faces,
                              const std::vector<Tag>& side2Faces,
                              const ContourFlangePositions& contourFlangePlatePositions,
                              ContourFlange*& side1Flange, ContourFlange*& side2Flange) const;
  bool BuildFirstRowData(const Tag sidePlates[2], const Tag innerBends[2], Dir directions[3],
                         GeneralCornerLevelPairs& rowRepresentatives) const;
  bool BuildNextRowData(int row, const Tag sidePlates[2], const Tag previousPlates[2],
                        const Tag innerBends[2], const Tag outerBends[2], Dir directions[3],
                        GeneralCornerLevelPairs& rowRepresentatives) const;

  // ---- Life and snapshots

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  // Follows a feature that this engine made to the application's single alternate body.
  void SwapToAlternate() override;
  // Losing either reference empties the corner and deletes its feature. An emptied corner stays,
  // and a snapshot brings it back so: the only corner read without a feature.
  void RemoveReference(ReferenceBase* reference) override;
  void Destroy() override;  // Deletes the feature too.
  bool DoIO(SnapshotXMLIO& io) override;

 private:
  friend Undoable;

  explicit Corner(Interaction* interaction);

  void AddAsUserOfReferences();
  void RemoveAsUserOfReferences();
  void DeleteFeature();
};

// A plain angle test with a small margin: angle < pi/4 - 1e-11.
bool IsAngleBelowQuarterTurn(double angle);
// pi/2 less the angle between the two directions.
double ComplementAngleBetween(const Dir& a, const Dir& b);
// Whether the interaction references the face, one of its edges or one of its vertices.
bool IsFaceTopologyReferenced(Interaction* interaction, Tag face);
bool IsAnyFaceTopologyReferenced(Interaction* interaction, const std::vector<Tag>& faces);

}  // namespace ZELMOUNIT017
