// How the API library finds its way into the engine.

#include <type_traits>
#include <utility>

#include "api/implementation.h"
#include "foundation/tag_manager.h"
#include "zelmo/interface.h"

using ZELMOUNIT017::Implementation;

namespace {

using ZELMO::Array;
using ZELMO::Dispatch;
using ZELMO::Interface;
using namespace ZELMO::Enums;

// Relations, classes, loops, mirrors and patterns, which name the model's references.
void PairStructureChecks(Dispatch::Validators& validators) {
  validators.CreateRelation = [](const Interface& interface, RelationType,
                                 const Array<int>& references, ResultType& result) {
    Implementation::ValidateCreateRelationReferences(interface, references, result);
  };
  validators.RelationSetReferenceHelpData = [](const Interface& interface, int relation,
                                               int reference, const ZELMO::ReferenceHelpData& help,
                                               ResultType& result) {
    Implementation::ValidateReferenceHelpData(interface, relation, reference, help, result);
  };
  validators.CreateEquivalenceClass = [](const Interface& interface, EquivalenceClassType type,
                                         const Array<int>& members, ResultType& result) {
    Implementation::ValidateCreateEquivalenceClass(interface, type, members, {}, result);
  };
  validators.CreateLoop = [](const Interface& interface, const Array<int>& edges,
                             ResultType& result) {
    Implementation::ValidateCreateLoop(interface, edges, result);
  };
  validators.CreateMirror = [](const Interface& interface, int plane, const Array<int>& side1,
                               const Array<int>& side2, ResultType& result) {
    Implementation::ValidateCreateMirror(interface, plane, side1, side2, result);
  };
  validators.CreateCircularFacePattern =
      [](const Interface& interface, const Array<Array<int>>& occurrences, int count, bool closed,
         double spacing, int axis, ResultType& result) {
        Implementation::ValidateCircularPatternDefinition(interface, occurrences, count, closed,
                                                          spacing, axis, result);
      };
  validators.CreateRectangularFacePattern =
      [](const Interface& interface, const Array<Array<int>>& occurrences, int xCount, int yCount,
         double, double, int xDirection, int yDirection, ResultType& result) {
        Implementation::ValidateRectangularPatternDefinition(interface, occurrences, xCount, yCount,
                                                             xDirection, yDirection, result);
      };
}

// Flanges, sections and profiles, which are laid out on the faces and bodies they name.
void PairSheetAndSectionChecks(Dispatch::Validators& validators) {
  validators.CreateContourFlange = [](const Interface& interface, const Array<Array<int>>& columns,
                                      const Array<Array<int>>& thicknessFaces,
                                      const Array<int>& baseFaces, bool open, ResultType& result) {
    Implementation::ValidateContourFlange(interface, columns, thicknessFaces, baseFaces, open,
                                          result);
  };
  validators.SectionAddGeometry = [](const Interface& interface, int section, int cutInstance,
                                     int sectionInstance, const Array<int>& sources,
                                     const Array<int>& sections, int options, ResultType& result) {
    Implementation::ValidateSectionAddGeometry(interface, section, cutInstance, sectionInstance,
                                               sources, sections, options, result);
  };
  validators.CreateProfile = [](const Interface& interface, const Array<int>& bodies,
                                const ZELMO::Position& position, const ZELMO::Vector& normal,
                                const ZELMO::Vector& xDirection, ResultType& result) {
    Implementation::ValidateCreateProfile(interface, bodies, &position, &normal, &xDirection,
                                          result);
  };
}

// Curves, surfaces and wire bodies made from the application's own data.
void PairGeometryChecks(Dispatch::Validators& validators) {
  validators.CreateLine = [](const Interface& interface, const ZELMO::LineData& line,
                             ResultType& result) {
    Implementation::ValidateLineData(interface, line, result);
  };
  validators.CreatePlane = [](const Interface& interface, const ZELMO::PlaneData& plane,
                              ResultType& result) {
    Implementation::ValidatePlaneData(interface, plane, result);
  };
  validators.CreateCircle = [](const Interface& interface, const ZELMO::CircleData& circle,
                               ResultType& result) {
    Implementation::ValidateCircleData(interface, circle, result);
  };
  validators.CreateEllipse = [](const Interface& interface, const ZELMO::EllipseData& ellipse,
                                ResultType& result) {
    Implementation::ValidateEllipseData(interface, ellipse, result);
  };
  validators.CreateConic = [](const Interface& interface, const ZELMO::ConicData& conic,
                              ResultType& result) {
    Implementation::ValidateConicData(interface, conic, result);
  };
  validators.CreateOffsetCurve = [](const Interface& interface, const ZELMO::OffsetCurveData& curve,
                                    ResultType& result) {
    Implementation::ValidateOffsetCurveData(interface, curve, result);
  };
  validators.CreateSplineCurve = [](const Interface& interface,
                                    const ZELMO::SplineCurveData& spline, ResultType& result) {
    Implementation::ValidateSplineCurveData(interface, spline, result);
  };
  validators.CreateWireBodies = [](const Interface& interface, const Array<int>& curves,
                                   const Array<ZELMO::DoubleDoublePair>& intervals, int options,
                                   Array<int>&, Array<int>&, ResultType& result) {
    Implementation::ValidateCreateWireBodies(interface, curves, intervals, options, result);
  };
  validators.CreateWireBodiesOptionsSetEndConnections =
      [](const Interface& interface, int, const Array<ZELMO::TagIndexPair>& first,
         const Array<ZELMO::TagIndexPair>& second, ResultType& result) {
        Implementation::ValidateCreateWireConnections(interface, first, second, result);
      };
}

// Planes through references, and the points that control a spline.
void PairConstructionChecks(Dispatch::Validators& validators) {
  validators.CreateCoplaxisPlane = [](const Interface& interface, const Array<int>& references,
                                      const ZELMO::Position&, const ZELMO::Vector&,
                                      ResultType& result) {
    Implementation::ValidateCoplaxisPlane(interface, references, result);
  };
  validators.CreateControlPoint = [](const Interface& interface, int reference, int index,
                                     ResultType& result) {
    Implementation::ValidateCreateControlPoint(interface, reference, index, 0, result);
  };
  validators.CreateInterpolationPoint = [](const Interface& interface, int reference, int index,
                                           ResultType& result) {
    Implementation::ValidateCreateInterpolationPoint(interface, reference, index, result);
  };
}

// Faces and profile edges to delete, and the caps of the blends left open.
void PairDeletionChecks(Dispatch::Validators& validators) {
  validators.DeleteFaces = [](const Interface& interface, const Array<int>& faces, int,
                              ResultType& result) {
    Implementation::ValidateDeleteFaces(interface, faces, 0, result);
  };
  validators.DeleteFacesOptionsSetBlendCaps =
      [](const Interface& interface, int, const Array<ZELMO::BlendCapData>& caps,
         ResultType& result) { Implementation::ValidateBlendCapData(interface, caps, result); };
  validators.DeleteProfileEdges = [](const Interface& interface, const Array<int>& edges, int,
                                     ResultType& result) {
    Implementation::ValidateDeleteProfileEdges(interface, edges, result);
  };
}

// Offsets, blends, features, laminar edges and chamfers of the faces to edit.
void PairFaceEditChecks(Dispatch::Validators& validators) {
  validators.CreateOffsetFaces = [](const Interface& interface, const Array<Array<int>>& faces,
                                    const Array<Array<int>>& referenceFaces,
                                    const Array<double>& distances, int options,
                                    ResultType& result) {
    Implementation::ValidateOffsetSurfaces(interface, faces, referenceFaces, distances, options,
                                           result);
  };
  validators.CreateBlends = [](const Interface& interface, const Array<ZELMO::BlendData>& blends,
                               ResultType& result) {
    Implementation::ValidateCreateBlends(interface, blends, 0, result);
  };
  validators.BuildBlendUnders = [](const Interface& interface, Array<ZELMO::BlendData>& blends,
                                   ResultType& result) {
    Implementation::ValidateBuildBlendData(interface, blends, 0, result);
  };
  validators.SetBlendLabels = [](const Interface& interface, const Array<ZELMO::BlendData>& blends,
                                 ResultType& result) {
    Implementation::ValidateMakeBlends(interface, blends, 0, result);
  };
  validators.RemoveBlendLabels = [](const Interface& interface, const Array<int>& faces,
                                    ResultType& result) {
    Implementation::ValidateDeleteBlends(interface, faces, 0, result);
  };
  validators.MakeFeature = [](const Interface& interface, const Array<int>& topologies,
                              const Array<int>& labels, int, int, int options, ResultType& result) {
    Implementation::ValidateFeatureMakeOptions(interface, topologies, labels, options, result);
  };
  validators.SetLaminarEdgeControls = [](const Interface& interface,
                                         const Array<ZELMO::LaminarEdgeControlData>& controls,
                                         ResultType& result) {
    Implementation::ValidateLaminarEdgeControlData(interface, controls, result);
  };
  validators.EditChamfers = [](const Interface& interface,
                               const Array<Array<ZELMO::ChamferData>>& chains, int,
                               ResultType& result) {
    Implementation::ValidateChamferDataChains(interface, chains, result);
  };
}

// The finders that read faces and entities as they are given, and would answer for a tag of
// nothing as for a face without offsets or relations.
void PairFinderChecks(Dispatch::Validators& validators) {
  validators.IdentifyBlends = [](const Interface& interface, const Array<int>& faces,
                                 BlendIdentifyType type, int, Array<Array<ZELMO::BlendData>>&,
                                 ResultType& result) {
    // The row promises the defaults for an options tag that names nothing, so only the faces and
    // the kind are checked here.
    Implementation::ValidateIdentifyBlends(interface, faces, type, 0, result);
  };
  validators.FindFaceOffsetSides = [](const Interface& interface, int face, Array<int>&,
                                      Array<int>&, double*, ResultType& result) {
    Implementation::ValidateEntityFace(interface, face, 0, result);
  };
  validators.FindOffsetAndDominance = [](const Interface& interface, int face, Array<int>&,
                                         Array<int>&, double*, OffsetDominanceType*,
                                         ResultType& result) {
    Implementation::ValidateEntityFace(interface, face, 0, result);
  };
  validators.FindOffsetClusters = [](const Interface& interface, int face, int,
                                     Array<ZELMO::OffsetClusterData>*, ResultType& result) {
    Implementation::ValidateEntityFace(interface, face, 0, result);
  };
  validators.FindGeometricRelations = [](const Interface& interface, const Array<Array<int>>& first,
                                         const Array<Array<int>>& second, ResultType& result) {
    Implementation::ValidateEntitySetsOfHolders(interface, first, result);
    if (result == ResultTypeOk) {
      Implementation::ValidateEntitySetsOfHolders(interface, second, result);
    }
  };
}

// Lengths, angles and factors of the edits that change faces by a value, which must be numbers.
void PairValueEditChecks(Dispatch::Validators& validators) {
  validators.ChangeBlendRadius = [](const Interface& interface, const Array<int>&, double radius,
                                    ResultType& result) {
    Implementation::ValidateFiniteNumbers(interface, {radius}, result);
  };
  validators.ChangeShellThickness = [](const Interface& interface, const Array<int>&,
                                       double thickness, bool, ResultType& result) {
    Implementation::ValidateFiniteNumbers(interface, {thickness}, result);
  };
  validators.OperationSetChangeConnectorNeutralFactor =
      [](const Interface& interface, const Array<int>&, const Array<double>& factors,
         ResultType& result) { Implementation::ValidateFiniteNumbers(interface, factors, result); };
  validators.OperationSetChangeSheetMetalThicknessValues =
      [](const Interface& interface, const Array<int>&, const Array<double>& thicknesses,
         ResultType& result) {
        Implementation::ValidateFiniteNumbers(interface, thicknesses, result);
      };
  validators.OperationSetCreateOffset = [](const Interface& interface, const Array<Array<int>>&,
                                           const Array<Array<int>>&, const Array<double>& distances,
                                           int, ResultType& result) {
    Implementation::ValidateFiniteNumbers(interface, distances, result);
  };
  validators.OperationSetTaper = [](const Interface& interface, const Array<int>&,
                                    const Array<Array<int>>&, const Array<double>& angles,
                                    const ZELMO::Direction&, int, ResultType& result) {
    Implementation::ValidateFiniteNumbers(interface, angles, result);
  };
}

// ---- Plain values, whichever call they are given to ----

// A direction must be of unit length and a point must lie in the model space, in every call that
// takes one. Their checks run first, argument by argument, and then the call's own check.
template <typename Argument>
inline constexpr bool kIsCheckedValue = std::is_same_v<Argument, const ZELMO::Direction&> ||
                                        std::is_same_v<Argument, const ZELMO::Position&>;

template <typename Argument>
void CheckValue(const Interface& interface, const std::remove_reference_t<Argument>& value,
                ResultType& result) {
  if (result != ResultTypeOk) return;
  if constexpr (std::is_same_v<Argument, const ZELMO::Direction&>) {
    Implementation::ValidateDirection(interface, value, result);
  } else if constexpr (std::is_same_v<Argument, const ZELMO::Position&>) {
    Implementation::ValidatePosition(interface, value, result);
  }
}

template <typename Signature>
struct ValueChecks;

template <typename R, typename... A>
struct ValueChecks<R(A...)> {
  using Validator = typename ZELMO::Slot<R(A...)>::validator;
  static constexpr bool kAny = (kIsCheckedValue<A> || ...);

  // `own` holds the call's own check, or null. Without its interaction, the call answers for
  // itself what its values do not.
  template <Validator** own>
  static void Run(const Interface& interface, A... arguments, ResultType& result) {
    if (ZELMOUNIT017::TagManager::FindInteractionFromTag(interface.GetTag())) {
      (CheckValue<A>(interface, arguments, result), ...);
    }
    if (result == ResultTypeOk && *own) (*own)(interface, arguments..., result);
  }
};

// The calls' own checks, once the value checks stand in front of them.
namespace own {
#define ZELMO_ENTRY(name, ...) \
  inline ZELMO::Slot<ZELMO::Signatures::name>::validator* name = nullptr;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
}  // namespace own

void PutValueChecksFirst(Dispatch::Validators& validators) {
#define ZELMO_ENTRY(name, ...)                                                         \
  if constexpr (ValueChecks<ZELMO::Signatures::name>::kAny) {                          \
    own::name = validators.name;                                                       \
    validators.name = &ValueChecks<ZELMO::Signatures::name>::template Run<&own::name>; \
  }
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY
}

// Placements that the model holds as rigid.
void PairPlacementChecks(Dispatch::Validators& validators) {
  validators.CreateInstance = [](const Interface& interface, int, const ZELMO::Double4x4& transform,
                                 ResultType& result) {
    Implementation::ValidateRigidTransform(interface, transform, result);
  };
  validators.InstanceSetTransform = [](const Interface& interface, int,
                                       const ZELMO::Double4x4& transform, ResultType& result) {
    Implementation::ValidateRigidTransform(interface, transform, result);
  };
  validators.UserDefinedPatternAddOccurrence =
      [](const Interface& interface, int, const Array<int>&, const ZELMO::Double4x4& transform,
         ResultType& result) {
        Implementation::ValidateRigidTransform(interface, transform, result);
      };
}

// Which checks of input the library runs before a call, when its argument checking is on. Only the
// calls that trust their input to have been checked have one: a call that answers for bad input
// itself keeps its own answer, which a check run first would replace by its own code.
void PairChecksWithCalls(Dispatch::Validators& validators) {
  PairStructureChecks(validators);
  PairSheetAndSectionChecks(validators);
  PairGeometryChecks(validators);
  PairConstructionChecks(validators);
  PairDeletionChecks(validators);
  PairFaceEditChecks(validators);
  PairFinderChecks(validators);
  PairValueEditChecks(validators);
  PairPlacementChecks(validators);
  PutValueChecksFirst(validators);
}

// ---- The border with the application ----

// Whatever escapes an entry point, from the engine or from a library below it, ends the call as a
// failure with a neutral answer, so that the application outlives a fault it did not make. Every
// guard on the way out has run by then; an edit that was under way is the update's to undo.
template <typename R>
R Refused(ResultType& result) {
  result = ResultTypeFailure;
  if constexpr (!std::is_void_v<R>) return R{};
}

template <typename Signature, auto entry>
struct Contained;

template <typename R, typename... A, auto entry>
struct Contained<R(A...), entry> {
  static R Call(A... arguments, ResultType& result) {
    try {
      return entry(std::forward<A>(arguments)..., result);
    } catch (...) {
      return Refused<R>(result);
    }
  }
};

// An entry point of an interaction takes its handle in front of the row's arguments.
template <typename Signature>
struct Handled;

template <typename R, typename... A>
struct Handled<R(A...)> {
  using type = R(const ZELMO::Handle&, A...);
};

}  // namespace

const char* Implementation::GetUnitName(ResultType& /*result*/) { return "ZELMOUNIT017"; }

extern "C" void RegisterImplementation(ZELMO::Dispatch* dispatch) {
#define ZELMO_ENTRY(name, ...) \
  dispatch->name = &Contained<Handled<ZELMO::Signatures::name>::type, &Implementation::name>::Call;
#define ZELMO_UNIT_ENTRY(name, ...) \
  dispatch->name = &Contained<ZELMO::Signatures::name, &Implementation::name>::Call;
#include "zelmo/entries/all.def"
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY
#undef ZELMO_ENTRY

#define ZELMO_VALIDATOR(name, ...) dispatch->checks.name = &Implementation::name;
#define ZELMO_VALIDATOR_SLOT(slot, function, ...) dispatch->checks.slot = &Implementation::function;
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR

  PairChecksWithCalls(dispatch->validators);
}
