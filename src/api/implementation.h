#pragma once

#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "zelmo/dispatch.h"

struct BcurveData;

namespace ZELMOUNIT017 {

class CloneFeatureDataUnit;
class ContourFlange;
class EntityChangeDataUnit;
class HoleFeatureDataUnit;
class Interaction;
class Mirror;
class PatternDataUnit;
class Reference;
class Relation;
class RelationFinderInputData;

using ZELMO::Array;

// The engine's side of the API: one static function for each row of zelmo/entries/, which is where
// they are documented. zelmo/dispatch.h says how one is added. Include this only within src/api.
class Implementation {
 public:
  Implementation() = delete;

#define ZELMO_ENTRY(name, ...) static ZELMO::Slot<ZELMO::Signatures::name>::type name;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY

#define ZELMO_UNIT_ENTRY(name, ...) static ZELMO::Slot<ZELMO::Signatures::name>::unit name;
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY

#define ZELMO_VALIDATOR(name, ...) static ZELMO::Slot<ZELMO::Signatures::name>::validator name;
#define ZELMO_VALIDATOR_SLOT(...)
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR

  // ---- Checks without a slot, which the checks above and the feature calls build on ----

  // The older check of blend records, without usage checks. The caller has found the interaction
  // and set the result to 0.
  static void ValidateBlendData(const ZELMO::Interface& interface, Interaction& interaction,
                                const Array<ZELMO::BlendData>& blends, ResultType& result);
  // Blend records whose unders are faces, each of which this interaction may use.
  static void ValidateBlendDataFaceUnders(const ZELMO::Interface& interface,
                                          const Array<ZELMO::BlendData>& blends,
                                          ResultType& result);
  // A chamfer of two unders, which the engine's identification must find with those unders.
  static void ValidateChamferDataTwoUnders(const ZELMO::Interface& interface,
                                           const ZELMO::ChamferData& chamfer, ResultType& result);
  // Circular face patterns that are alike and turn about the axis by `step` from one to the next.
  // Settles `body` when it is 0. Does not write 0 first.
  static void ValidateCircularFacePatterns(const ZELMO::Interface& interface,
                                           Interaction& interaction,
                                           const Array<Array<int>>& patterns, Tag axis, double step,
                                           Tag& body, ResultType& result);
  // Rectangular face patterns that are alike, each turned about the axis (0 for none) by `step`
  // from the one before. Settles `body` when it is 0.
  static void ValidateRectangularFacePatterns(const ZELMO::Interface& interface,
                                              Interaction& interaction,
                                              const Array<Array<int>>& patterns, Tag axis,
                                              double step, Tag& body, ResultType& result);
  // Whether the tags of the occurrences are all references, all rectangular or all circular face
  // patterns: `kind` is then that object type.
  static void ValidateStructureKinds(const ZELMO::Interface& interface,
                                     const Array<Array<int>>& occurrences, int& kind,
                                     ResultType& result);
  // As ValidateOccurrences, with the entity classes of the engine in place of the kernel's
  // tokens, and faces or any profile or sketch entity but a vertex.
  static void ValidateOccurrenceReferences(const ZELMO::Interface& interface,
                                           const Array<int>& occurrence, Tag& body,
                                           Array<int>& classes, bool allowEmpty, bool allowZeros,
                                           ResultType& result);
  // The axis of a circular pattern: a free circle, in the body's part.
  static void ValidatePatternDirectionCircle(const ZELMO::Interface& interface, int count, Tag axis,
                                             Tag body, ResultType& result);
  // Whether two objects can be mirror images in the plane: two references of one kind of geometry,
  // or two mirrors of the same make; 0 stands for an empty position.
  static bool ValidateMirrorPair(Interaction& interaction, Reference& plane, Tag first, Tag second);
  // The faces of a procedural feature lie in one body, or in one part where features may span
  // bodies. Writes 0 first; true when it wrote a failure.
  static bool ValidateRPFFaceBodies(Interaction& interaction, const std::set<Tag>& faces,
                                    ResultType& result);
  // The faces that a feature of the toolkit's type (rigid or complex) is to hold: `feature` is 0
  // for a new one; `allowed`, when given, the faces that a complex feature may take over. Writes
  // only failures.
  static void ValidateTargetFeatureFaces(Interaction& interaction, int featureType, Tag feature,
                                         const std::vector<Tag>& faces,
                                         const std::set<Tag>* allowed, ResultType& result);
  // Numbers that are numbers: neither NaN nor infinite.
  static void ValidateFiniteNumbers(const ZELMO::Interface& interface,
                                    const ZELMO::Array<double>& numbers, ResultType& result);
  // Sets of entities to find relations between: each set names a body, an instance or a part
  // first (0 for none), then live entities that lie in it.
  static void ValidateEntitySetsOfHolders(const ZELMO::Interface& interface,
                                          const ZELMO::Array<ZELMO::Array<int>>& sets,
                                          ResultType& result);
  // Unders must be faces. Nothing happens when the result already holds a failure.
  static void ValidateUnderFaces(Interaction& interaction, const std::vector<Tag>& unders,
                                 ResultType& result);
  // The one face under a rigid feature, with a surface, in the feature's part. Writes only
  // failures.
  static void ValidateUnderFeatureFace(Interaction& interaction, int featureType, Tag feature,
                                       int count, const Tag* face, ResultType& result);

  // ---- Relations and mirrors as the relation and mirror calls give them ----

  // For tangent, symmetric and offset relations: the members of the two sides that satisfy it,
  // pair by pair, each as (entity, instance or 0). False for other relations.
  static bool GetPairsThatSatisfyRelation(const Relation* relation, int& count,
                                          Array<Array<int>>& first, Array<Array<int>>& second);
  // The first pair of places at which both mirrors, flattened, hold references: the first
  // mirror's, then the second's. 1 when there is one, else 0.
  static int GetPrimaryMirrorReferences(const Mirror& first, const Mirror& second,
                                        std::vector<Reference*>& references);

  // ---- Conversions and checks that several calls share ----

  // A hole handed back by the application. False, and nothing written, for no record or an axis
  // of no length. The new record is the caller's.
  static bool HoleFeatureDataFromAPI(const ZELMO::HoleFeatureData* data,
                                     HoleFeatureDataUnit** hole);
  // The record is filled either way; false unless the hole stands on exactly one under.
  static bool HoleFeatureDataToAPI(const HoleFeatureDataUnit& hole, ZELMO::HoleFeatureData& data);

  // Entry n holds the faces of feature n, each with the index of the instance that places it; a
  // feature without faces has none.
  using FeatureFaceMap = std::vector<std::vector<std::pair<Tag, int>>>;
  static void BuildFeatureFaceMap(const Array<ZELMO::FeatureData>& features, FeatureFaceMap& faces);
  // Each array names an instance, a part or a body first, and then entities of it. Appends.
  static void ConvertRelationFinderInput(Interaction& interaction, const Array<Array<int>>& arrays,
                                         RelationFinderInputData& input);
  // A clone handed back by the application; null when it cannot be. The new record is the
  // caller's.
  static CloneFeatureDataUnit* ConvertCloneFeatureData(const ZELMO::CloneFeatureData& clone);
  // Fills the record from a found pattern, with `offset` added to each occurrence that is not
  // missing. False, for a pattern of no kind that the record knows.
  static bool ConvertPatternData(const PatternDataUnit& pattern, ZELMO::PatternData& data,
                                 int offset);

  // Fills the unit from the record: transform, radii, B-curve (when the spline converts) and conic.
  static void ConvertEntityChange(const ZELMO::EntityChange& change, EntityChangeDataUnit& unit);
  // Writes ResultTypeBadSplineInterpolation when the interpolation data cannot be set up.
  static void ConvertSplineCurveData(const ZELMO::SplineCurveData& spline, BcurveData& curve,
                                     ResultType& result);
  // Whether the objects and entities may be related to the flange at the base face: 0 when they
  // may. Asked only of a flange without columns, on one of its base faces; no flange is ever so,
  // since a flange is made with its columns and loses its base faces with them.
  static ResultType CheckContourFlangeInputs(Interaction& interaction, ContourFlange& flange,
                                             Reference& baseFace, const std::set<Tag>& bindables,
                                             const std::set<Tag>& entities);
  // Whether the records may become laminar edge controls.
  static void CheckLaminarEdgeControlData(const ZELMO::Interface& interface,
                                          const Array<ZELMO::LaminarEdgeControlData>& controls,
                                          ResultType& result);
};

// Whether the given unders of a chamfer are those that identification found: as many groups and
// orientations, each given group the same set as one found, with the same orientation at each
// member's place.
bool ChamferDataUndersMatch(const std::vector<std::vector<Tag>>& foundUnders,
                            const std::vector<ChamferOrientationType>& foundOrientations,
                            const Array<Array<int>>& givenUnders,
                            const Array<ZELMO::ChamferOrientationType>& givenOrientations);

}  // namespace ZELMOUNIT017
