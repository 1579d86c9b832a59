// The interaction's settings. Each plain setting is one row below: where it is held, what its
// getter answers for an interaction that is not found, and what its setter must pass first. The
// rows of zelmo/entries/settings.def then give the two entry points of each. The settings that
// take keys, lists or records follow by hand.

#include <type_traits>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "cache/operation_detach_data_unit.h"
#include "configure/framework/configure_options.h"
#include "foundation/enum_names.h"
#include "foundation/tag_manager.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "options/setting_ranges.h"

namespace ZELMOUNIT017 {

using ZELMO::FindAcceptRelationCallback;
using ZELMO::FoundRelationshipCallback;

namespace {

// What a setter must pass before it writes, tested in this order.
enum SettingCheck : unsigned {
  // Zero sets no bit, so PassesChecks then asks only for a found interaction. The others are
  // single bits and can be combined: kUnderEquivalenceFind | kUpdateIdle is 1 + 8 = 9.
  kAnyTime = 0,
  // Only under the equivalence-class find algorithm.
  kUnderEquivalenceFind = 1U << 0,
  // Not while an operation is set.
  kNoOperationSet = 1U << 1,
  // Not once an operation has started, until it ends.
  kNotStarted = 1U << 2,
  // Only while the update manager is idle.
  kUpdateIdle = 1U << 3,
  // Only while the update manager is idle, if the find algorithm is the equivalence-class one.
  kUpdateIdleUnderEquivalenceFind = 1U << 4,
};

// Where an entry point answers 0 itself, over whatever code the caller passed in. The others
// write only their failures.
enum SettingAnswer : unsigned {
  // With no bit set, a successful call leaves the caller's code alone, so one result can be
  // carried through a run of calls and keep an earlier failure.
  kWritesFailuresOnly = 0,
  // The getter writes 0 before anything else.
  kGetterAnswersOk = 1U << 0,
  // The setter writes 0 when it succeeds.
  kSetterAnswersOk = 1U << 1,
  // This is 1 | 2 = 3, so the getter's test and the setter's test each find their bit.
  kBothAnswerOk = kGetterAnswersOk | kSetterAnswersOk,
};

// ReadSetting uses get, whenNotFound and answers; WriteSetting uses the other members and answers.
// The rows fill the members by position, so their order here must match the order in the row
// macros. A row that needs only the last member has to spell out those before it, as in kAnyTime,
// nullptr, nullptr, kSetterAnswersOk.
template <typename Value>
struct Setting {
  // These are plain function pointers. The lambdas in the row macro capture nothing from outside,
  // so they convert to them and the row can be constexpr.
  Value (*get)(const Interaction&);
  // The holder's own refusal, or ResultTypeOk.
  ResultType (*set)(Interaction&, Value);
  // ReadSetting returns this when the frame fails. It need not equal the value that a new
  // interaction holds.
  Value whenNotFound;
  // The values a real-valued setting may take, tested after the checks; null for the others.
  const SettingRange* range = nullptr;
  // Holds SettingCheck bits. It is unsigned, not the enumeration, because joining two enumerators
  // with | gives an integer.
  unsigned checks = kAnyTime;
  // A refusal of the setting's own, tested after the checks; null for none. It writes the code.
  bool (*admits)(EntryFrame&, Value) = nullptr;
  // A value refused whatever the interaction, even one that is not found; null for none.
  ResultType (*refusesValue)(Value) = nullptr;
  // Holds SettingAnswer bits; a row that stops short of this member writes failures only.
  unsigned answers = kWritesFailuresOnly;
};

bool IsUnderEquivalenceFind(const Interaction& interaction) {
  return interaction.GetGeometricFindOptions()->GetGeometricFindAlgorithm() ==
         GeometricFindAlgorithmEquivalenceClassBased;
}

bool PassesUpdateState(EntryFrame& frame) {
  ResultType refusal = ResultTypeOk;
  return frame.Require(!frame->IsOptionChangeRefusedByUpdateState(refusal), refusal);
}

// Stops at the first check that fails, so only that one's code is reported. With
// kUnderEquivalenceFind | kUpdateIdle, the wrong algorithm answers ResultTypeNotSupported and the
// update state is not looked at. The setters written by hand below call this too, so they share
// the same order and codes.
bool PassesChecks(EntryFrame& frame, unsigned checks) {
  // This has to come first, as the next line dereferences the interaction.
  if (!frame) return false;
  // Read once, because two of the flags depend on it.
  const bool underEquivalence = IsUnderEquivalenceFind(*frame.Get());
  if ((checks & kUnderEquivalenceFind) &&
      !frame.Require(underEquivalence, ResultTypeNotSupported)) {
    return false;
  }
  if ((checks & kNoOperationSet) &&
      !frame.Require(!frame->IsOperationSet(), ResultTypeOperationInProgress)) {
    return false;
  }
  if ((checks & kNotStarted) &&
      !frame.Require(!frame->OperationStarted(), ResultTypeOperationAlreadyStarted)) {
    return false;
  }
  // kUpdateIdle always consults the update state. The conditional flag does so only under the
  // equivalence-class algorithm; under another algorithm it asks for nothing and the write goes
  // ahead.
  const bool checksUpdate =
      (checks & kUpdateIdle) || ((checks & kUpdateIdleUnderEquivalenceFind) && underEquivalence);
  return !checksUpdate || PassesUpdateState(frame);
}

template <typename Value>
Value ReadSetting(const Handle& handle, ResultType& result, const Setting<Value>& setting) {
  // Written before the frame is made, so that a code the frame then writes is not wiped out by
  // this one.
  if (setting.answers & kGetterAnswersOk) result = ResultTypeOk;
  EntryFrame frame(handle, result);
  return frame ? setting.get(*frame.Get()) : setting.whenNotFound;
}

// An enumeration's setting takes only the values it names.
template <typename Value>
bool IsSettingValue(Value value) {
  if constexpr (std::is_enum_v<Value>) {
    return IsNamedValue(value);
  } else {
    return true;
  }
}

// The value is judged before the interaction, and the interaction's state before the setting's own
// refusal. An enumeration value without a name therefore answers ResultTypeBadInput whatever the
// handle. Nothing reaches the holder until every test has passed, so a refusal on the way leaves
// the setting as it was.
template <typename Value>
void WriteSetting(const Handle& handle, ResultType& result, const Setting<Value>& setting,
                  Value value) {
  if (!IsSettingValue(value)) {
    result = ResultTypeBadInput;
    return;
  }
  // This runs before the frame exists and so can look at the value alone. UpdateMethodMultiple is
  // refused here, for example, without the handle being used.
  if (setting.refusesValue) {
    if (const ResultType refusal = setting.refusesValue(value); refusal != ResultTypeOk) {
      result = refusal;
      return;
    }
  }
  EntryFrame frame(handle, result);
  if (!PassesChecks(frame, setting.checks)) return;
  // The range is dereferenced without a null test. That holds because the branch is compiled only
  // for real-valued settings, and the static_assert in ZELMO_SETTING_ROW stops such a setting from
  // being given a null range.
  if constexpr (std::is_floating_point_v<Value>) {
    if (!frame.Require(setting.range->Contains(value), ResultTypeBadInput)) return;
  }
  // The hook writes its own code, so nothing is added here. It runs after the common checks, and
  // so may rely on a found interaction.
  if (setting.admits && !setting.admits(frame, value)) return;
  const ResultType code = setting.set(*frame.Get(), value);
  // A failure from the holder is always reported. A success is reported only if the row asks for
  // it: when the caller passes in a failure, a successful write of BetweenStatusChecking leaves it
  // standing, while one of AdaptiveLiftMode replaces it with ResultTypeOk.
  if (code != ResultTypeOk || (setting.answers & kSetterAnswersOk)) result = code;
}

// A holder's setter that answers nothing cannot refuse.
template <typename Call>
ResultType CodeOf(Call&& call) {
  // The choice is made at compile time from the setter's return type, so the row macro can wrap
  // both kinds of setter without being told which it has.
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    return ResultTypeOk;
  } else {
    return call();
  }
}

// The setter's lambda holds a changeable interaction and the getter's a const one. The two
// overloads let one holder name in a row serve both.
Interaction& OnInteraction(Interaction& interaction) { return interaction; }
const Interaction& OnInteraction(const Interaction& interaction) { return interaction; }
// The options are reached through a pointer, so even a const interaction yields options that can
// be changed. One function is therefore enough for getter and setter, unlike the pair above.
GeometricFindOptions& OnFindOptions(const Interaction& interaction) {
  return *interaction.GetGeometricFindOptions();
}
ConfigureOptions& OnConfigureOptions(const Interaction& interaction) {
  return *interaction.GetConfigureOptions();
}

// The value type of a setting, from its getter's row.
template <typename Signature>
struct ValueOf;
// Matches a signature that takes no arguments and picks out what it returns. The general template
// is left undefined, so a row whose signature has another form does not compile.
template <typename R>
struct ValueOf<R()> {
  using type = R;
};

// ---- The setting's own refusals ----

// The solver is chosen before anything is made with it.
bool AdmitsProfileSolverType(EntryFrame& frame, ProfileSolverType /*type*/) {
  // The choice is open only while the interaction has no tagged entities. Once one exists, every
  // value is refused, even the one already in force.
  return frame.Require(frame->GetTagManager()->GetNumTaggedEnts() == 0, ResultTypeNotSupported);
}

// Two conditions share one code: the update state must allow a change and the solver must be the
// 2D one. The code that the update state gives is dropped, which is why the row asks for kAnyTime
// and leaves that test to this function.
bool AdmitsAutoRelaxMode(EntryFrame& frame, AutoRelaxMode /*mode*/) {
  ResultType refusal = ResultTypeOk;
  return frame.Require(!frame->IsOptionChangeRefusedByUpdateState(refusal) &&
                           frame->GetProfileSolverType() == ProfileSolverType2D,
                       ResultTypeNotSupported);
}

// The 2D solver is refused before the update state is considered. PassesChecks would otherwise run
// first, so the row asks for kAnyTime and the update check is made from here, second.
bool AdmitsFoundRelationshipCallback(EntryFrame& frame, ZELMO::FoundRelationshipCallback) {
  return frame.Require(frame->GetProfileSolverType() != ProfileSolverType2D,
                       ResultTypeNotSupported) &&
         PassesChecks(frame, kUpdateIdleUnderEquivalenceFind);
}

// Several models at once are not supported.
ResultType RefusesMultipleUpdate(UpdateMethod method) {
  return method == UpdateMethodMultiple ? ResultTypeUpdateMethodNotSupported : ResultTypeOk;
}

// ---- The rows ----

#define ZELMO_ANY_SETTING_ROW(name, holder, getter, setter, whenNotFound, range, ...)   \
  constexpr Setting<ValueOf<ZELMO::Signatures::Get##name>::type> k##name{               \
      [](const Interaction& interaction) { return holder(interaction).getter(); },      \
      [](Interaction& interaction, ValueOf<ZELMO::Signatures::Get##name>::type value) { \
        return CodeOf([&] { return holder(interaction).setter(value); });               \
      },                                                                                \
      whenNotFound, range, __VA_ARGS__};

// A real-valued setting is a ZELMO_REAL_SETTING_ROW, which names its range.
#define ZELMO_SETTING_ROW(name, holder, getter, setter, whenNotFound, ...)              \
  static_assert(!std::is_floating_point_v<ValueOf<ZELMO::Signatures::Get##name>::type>, \
                #name " is real-valued: give it a range");                              \
  ZELMO_ANY_SETTING_ROW(name, holder, getter, setter, whenNotFound, nullptr, __VA_ARGS__)
// A real-valued getter answers 0.0 for an interaction that is not found, whatever its range. The
// range's address goes into a constexpr row, so the range must be an object with static storage.
#define ZELMO_REAL_SETTING_ROW(name, holder, getter, setter, range, ...) \
  ZELMO_ANY_SETTING_ROW(name, holder, getter, setter, 0.0, &range, __VA_ARGS__)

// For a setting held by the interaction itself under the same name, so the getter and setter names
// can be built from it. Where the holder uses other names, the row is written out with
// ZELMO_SETTING_ROW. Trailing members left out of a row take their defaults: no checks, no
// refusals of its own, and only failures written.
#define ON_INTERACTION(name, whenNotFound, ...) \
  ZELMO_SETTING_ROW(name, OnInteraction, Get##name, Set##name, whenNotFound, __VA_ARGS__)
// The same for a real-valued setting; it takes a range in place of the value for an interaction
// that is not found.
#define REAL_ON_INTERACTION(name, range, ...) \
  ZELMO_REAL_SETTING_ROW(name, OnInteraction, Get##name, Set##name, range, __VA_ARGS__)

// clang-format off
ON_INTERACTION(AdaptiveLiftMode, false, kAnyTime, nullptr, nullptr, kSetterAnswersOk)
ON_INTERACTION(AllowCallbackBendConstructions, true, kNoOperationSet)
ON_INTERACTION(AllowSelfIntersectingProfileBodies, true, kUnderEquivalenceFind | kNotStarted)
ON_INTERACTION(BetweenStatusChecking, false)
REAL_ON_INTERACTION(BlendRadiusChangeBehaviourAutomaticRadiusRatio,
                    kAutomaticBlendRadiusRatioRange, kNoOperationSet, nullptr, nullptr,
                    kBothAnswerOk)
ON_INTERACTION(BlendRadiusChangeBehaviourAutomaticType, BlendRadiusChangeBehaviourAutomaticTypeOff,
               kNoOperationSet, nullptr, nullptr, kBothAnswerOk)
ZELMO_SETTING_ROW(ConfigureAlgorithm, OnConfigureOptions, GetConfigureAlgorithm,
                  SetConfigureAlgorithm, ConfigureAlgorithm1)
ZELMO_SETTING_ROW(ConfigureAutoIgnoreSelectedBoundaryBlendsType, OnConfigureOptions,
                  GetAutoIgnoreSelectedBoundaryBlendsType, SetAutoIgnoreSelectedBoundaryBlendsType,
                  AutoIgnoreSelectedBoundaryBlendsTypeOff, kUpdateIdle)
// A refusal of the update state is answered as not supported.
ZELMO_SETTING_ROW(ConfigureAutoRelaxMode, OnConfigureOptions, GetConfigureAutoRelaxMode,
                  SetConfigureAutoRelaxMode, AutoRelaxModeOff, kAnyTime, AdmitsAutoRelaxMode,
                  nullptr, kGetterAnswersOk)
ZELMO_SETTING_ROW(ConfigureAxisLockingMode, OnConfigureOptions, GetAxisLockingMode,
                  SetAxisLockingMode, AxisLockingModeOff)
ZELMO_SETTING_ROW(ConfigureBlendTippingPositionType, OnConfigureOptions,
                  GetBlendTippingPositionType, SetBlendTippingPositionType,
                  BlendTippingPositionTypeAutomatic, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureFindFullWidthFlangesMode, OnConfigureOptions,
                  GetFindFullWidthFlangesMode, SetFindFullWidthFlangesMode,
                  FindFullWidthFlangesAll, kUpdateIdle, nullptr, nullptr, kSetterAnswersOk)
ZELMO_SETTING_ROW(ConfigureFindGeometricBlends, OnFindOptions, GetFindGeometricBlends,
                  SetFindGeometricBlends, false, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureFindGeometricChamfers, OnFindOptions, GetFindGeometricChamfers,
                  SetFindGeometricChamfers, false, kUpdateIdle)
ZELMO_REAL_SETTING_ROW(ConfigureFindGeometricChamfersMinUnderRatio, OnFindOptions,
                       GetFindGeometricChamfersMinUnderRatio,
                       SetFindGeometricChamfersMinUnderRatio, kChamferMinUnderRatioRange,
                       kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureFindGeometricMirrorsMode, OnFindOptions, GetFindGeometricMirrorsMode,
                  SetFindGeometricMirrorsMode, FindGeometricMirrorsModeOff,
                  kUnderEquivalenceFind | kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureFindGeometricSlotdogsMode, OnFindOptions, GetFindGeometricSlotdogsMode,
                  SetFindGeometricSlotdogsMode, FindGeometricSlotdogsTypeOff, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureIdentifyLabelledChamfers, OnConfigureOptions,
                  GetIdentifyLabelledChamfers, SetIdentifyLabelledChamfers, false, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureLockCircleRadius, OnConfigureOptions, GetLockCircleRadius,
                  SetLockCircleRadius, false)
ZELMO_SETTING_ROW(ConfigureLockConeHalfAngle, OnConfigureOptions, GetLockConeHalfAngle,
                  SetLockConeHalfAngle, false)
ZELMO_SETTING_ROW(ConfigureLockCylinderRadius, OnConfigureOptions, GetLockCylinderRadius,
                  SetLockCylinderRadius, false)
ZELMO_SETTING_ROW(ConfigureLockEllipseMajorRadius, OnConfigureOptions, GetLockEllipseRadius,
                  SetLockEllipseRadius, false, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureLockEllipseMinorRadius, OnConfigureOptions, GetLockEllipseMinorRadius,
                  SetLockEllipseMinorRadius, false, kUpdateIdle)
ZELMO_SETTING_ROW(ConfigureLockSphereRadius, OnConfigureOptions, GetLockSphereRadius,
                  SetLockSphereRadius, false)
ZELMO_SETTING_ROW(ConfigureLockTorusMinorRadius, OnConfigureOptions, GetLockTorusMinorRadius,
                  SetLockTorusMinorRadius, false)
ZELMO_SETTING_ROW(ConfigureLockTorusRadius, OnConfigureOptions, GetLockTorusRadius,
                  SetLockTorusRadius, false)
ON_INTERACTION(ConfigureSolveChecking, false)
ZELMO_SETTING_ROW(ConfigureUnsupportedGeometryChecking, OnConfigureOptions,
                  GetUnsupportedGeometryChecking, SetUnsupportedGeometryChecking, true,
                  kNoOperationSet)
ON_INTERACTION(CreateFoundDataOption, CreateFoundDataTypeRelaxable)
ON_INTERACTION(DiscoveredCPFUpdateBehaviour, DiscoveredCPFUpdateBehaviourTypeFail)
// The interaction refuses it while an operation is set.
ON_INTERACTION(ExactDragging, false, kAnyTime, nullptr, nullptr, kSetterAnswersOk)
ZELMO_SETTING_ROW(FindAcceptRelationCallback, OnFindOptions, GetFindAcceptRelationCallback,
                  SetFindAcceptRelationCallback, nullptr)
ZELMO_SETTING_ROW(FindConnectedCoPlaxis, OnFindOptions, GetFindConnectedCoplaxis,
                  SetFindConnectedCoplaxis, true, kUpdateIdleUnderEquivalenceFind)
ZELMO_SETTING_ROW(FindCreateRelations, OnFindOptions, GetCreateRelations, SetCreateRelations,
                  false)
ZELMO_REAL_SETTING_ROW(FindMinimumOffsetSizeRatio, OnFindOptions, GetMinimumOffsetSizeRatio,
                       SetMinimumOffsetSizeRatio, kMinimumOffsetSizeRatioRange, kUpdateIdle)
ZELMO_SETTING_ROW(FindOrthoLockingMode, OnConfigureOptions, GetOrthoLockingMode,
                  SetOrthoLockingMode, OrthoLockingModeOff)
ZELMO_SETTING_ROW(FindPreferSymmetry, OnFindOptions, GetPreferSymmetry, SetPreferSymmetry, false)
ZELMO_SETTING_ROW(FindRPFTopols, OnFindOptions, GetFindRPFTopols, SetFindRPFTopols, true,
                  kUpdateIdleUnderEquivalenceFind)
ZELMO_SETTING_ROW(FindRectangularPatternOccurrencesType, OnFindOptions,
                  GetFindRectangularPatternOccurrencesType,
                  SetFindRectangularPatternOccurrencesType,
                  FindRectangularPatternOccurrencesTypeAll, kUpdateIdle)
ZELMO_SETTING_ROW(FindSelfSymmetricBehaviour, OnFindOptions, GetSelfSymmetricBehaviour,
                  SetSelfSymmetricBehaviour, SelfSymmetricBehaviourTypeAutomatic,
                  kUnderEquivalenceFind | kUpdateIdle, nullptr, nullptr, kBothAnswerOk)
ZELMO_SETTING_ROW(FindShellLikeMode, OnFindOptions, GetShellLikeMode, SetShellLikeMode,
                  ShellLikeModeOff, kUpdateIdleUnderEquivalenceFind)
ZELMO_SETTING_ROW(FindSimilarMatchAxes, OnFindOptions, GetSimilarMatchAxes, SetSimilarMatchAxes,
                  false, kUpdateIdleUnderEquivalenceFind)
ZELMO_SETTING_ROW(FindSymmetryMatchExact, OnFindOptions, GetSymmetryMatchExact,
                  SetSymmetryMatchExact, false)
ZELMO_SETTING_ROW(FoundRelationshipCallback, OnFindOptions, GetFoundRelationshipCallback,
                  SetFoundRelationshipCallback, nullptr, kAnyTime,
                  AdmitsFoundRelationshipCallback)
// Not rolled back.
ON_INTERACTION(FoundRelationshipCallbackData, nullptr)
ZELMO_SETTING_ROW(GeometricFindAlgorithm, OnFindOptions, GetGeometricFindAlgorithm,
                  SetGeometricFindAlgorithm, GeometricFindAlgorithmNone, kNoOperationSet)
ON_INTERACTION(GrowFaceType, GrowFaceTypeAuto, kAnyTime, nullptr, nullptr, kSetterAnswersOk)
ON_INTERACTION(IncludeMutuallyDependentBlends, false, kAnyTime, nullptr, nullptr,
               kSetterAnswersOk)
ON_INTERACTION(MergeFaces, true)
REAL_ON_INTERACTION(ModellingTolerance, kModellingToleranceRange, kAnyTime, nullptr, nullptr,
                    kSetterAnswersOk)
ZELMO_SETTING_ROW(MultibodyRPFFeaturesSupportFlag, OnInteraction,
                  GetRPFFeaturesMultibodySupportFlag, SetRPFFeaturesMultibodySupportFlag, false)
ON_INTERACTION(OperationDetachMode, OperationDetachModeOff, kUpdateIdle, nullptr, nullptr,
               kGetterAnswersOk)
ZELMO_SETTING_ROW(PatternBehaviourType, OnConfigureOptions, GetPatternBehaviourType,
                  SetPatternBehaviourType, PatternBehaviourTypeExplicit, kUpdateIdle)
ON_INTERACTION(PreviewMode, PreviewModeOff)
ON_INTERACTION(ProfileSolverType, ProfileSolverType3D, kAnyTime, AdmitsProfileSolverType, nullptr,
               kBothAnswerOk)
ON_INTERACTION(RepairDistantClashMode, RepairDistantClashModeOff)
ON_INTERACTION(SmallChangeReportingFlag, false, kNotStarted)
ON_INTERACTION(SolutionDataMode, SolutionDataModeOff)
ON_INTERACTION(StepFaceType, StepFaceOff, kAnyTime, nullptr, nullptr, kSetterAnswersOk)
ON_INTERACTION(StepFaceTypeDragging, StepFaceOff, kAnyTime, nullptr, nullptr, kSetterAnswersOk)
// The three tracking switches are not rolled back.
ZELMO_SETTING_ROW(TrackChanges, OnInteraction, TrackingGetTrackChanges, TrackingSetTrackChanges,
                  false)
ZELMO_SETTING_ROW(TrackingMergeCallbackData, OnInteraction, TrackingGetMergeCallbackData,
                  TrackingSetMergeCallbackData, false)
ZELMO_SETTING_ROW(TrackingReportUpdateData, OnInteraction, TrackingGetReportUpdateData,
                  TrackingSetReportUpdateData, false)
ON_INTERACTION(UpdateMethod, UpdateMethodFaceChange, kAnyTime, nullptr, RefusesMultipleUpdate)
ON_INTERACTION(UpdateSteppingMode, UpdateSteppingModeFromStart, kNotStarted, nullptr, nullptr,
               kBothAnswerOk)
ON_INTERACTION(UseBlendRadiusChangeBehaviourControl, false, kNoOperationSet, nullptr, nullptr,
               kBothAnswerOk)
ZELMO_SETTING_ROW(UsePositionContourFlangeBends, OnInteraction, GetPositionContourFlangeBends,
                  SetPositionContourFlangeBends, false, kAnyTime, nullptr, nullptr, kBothAnswerOk)
// clang-format on

#undef REAL_ON_INTERACTION
#undef ON_INTERACTION
#undef ZELMO_REAL_SETTING_ROW
#undef ZELMO_SETTING_ROW
#undef ZELMO_ANY_SETTING_ROW

// The application names references by their tags. Null when one names no reference.
bool FindReferences(EntryFrame& frame, const Array<int>& tags, std::vector<Reference*>& found) {
  // A tag that does not resolve is reported as ResultTypeFailure, not as bad input. The callers
  // store the list only when this returns true, so one wrong tag leaves the whole stored list
  // unchanged.
  return frame.FindAll(tags, found, ResultTypeFailure);
}

// The count is returned whether or not an array is given, so a caller may pass null just to learn
// the size. With three references and an array that already holds five tags, the five are dropped,
// three are written and 3 is returned.
int ReportReferences(const std::vector<Reference*>& references, Array<int>* tags) {
  if (tags) {
    tags->RemoveAll();
    tags->Reserve(static_cast<int>(references.size()));
    for (const Reference* reference : references) tags->Add(TagOf(reference));
  }
  return static_cast<int>(references.size());
}

// The values 0 to 3 pass; -1 and 4 do not. The getter and the setter both use this, so they accept
// the same types.
bool IsRuleBehaviourType(ConfigureRuleBehaviourType type) { return type >= 0 && type <= 3; }

}  // namespace

// ---- The plain settings, from their rows ----

#define ZELMO_ENTRY(...)
// Each ZELMO_SETTING in the list becomes a getter and a setter that pass its row on. A setting
// without a row does not compile, nor does one whose type differs from the row's value type, since
// WriteSetting deduces one type from both. ZELMO_ENTRY is defined as empty so that such lines in
// the list produce nothing here.
#define ZELMO_SETTING(name, type)                                                        \
  type Implementation::Get##name(const Handle& handle, ResultType& result) {             \
    return ReadSetting(handle, result, k##name);                                         \
  }                                                                                      \
  void Implementation::Set##name(const Handle& handle, type value, ResultType& result) { \
    WriteSetting(handle, result, k##name, value);                                        \
  }
#include "zelmo/entries/settings.def"
#undef ZELMO_SETTING
#undef ZELMO_ENTRY

// ---- Settings with keys ----

GeometryStretchMode Implementation::GetConfigureGeometryStretchMode(const Handle& handle,
                                                                    GeometryType type,
                                                                    ResultType& result) {
  // The caller's earlier code is overwritten even when the call then fails, because each failure
  // is written after this line.
  result = ResultTypeOk;
  // Only the cylinder's is held, and the type is judged before the interaction.
  if (type != GeometryTypeCylinder) {
    result = ResultTypeNotSupported;
    return GeometryStretchModeOff;
  }
  EntryFrame frame(handle, result);
  return frame ? frame->GetConfigureOptions()->GetGeometryStretchMode(type)
               : GeometryStretchModeOff;
}

// The order differs from the getter's: the frame is made before the type is judged. The type still
// comes ahead of the update state, so a type other than the cylinder answers
// ResultTypeNotSupported even while an update is under way.
void Implementation::SetConfigureGeometryStretchMode(const Handle& handle, GeometryType type,
                                                     GeometryStretchMode mode, ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame.Require(type == GeometryTypeCylinder, ResultTypeNotSupported) &&
      PassesChecks(frame, kUpdateIdle)) {
    frame->GetConfigureOptions()->SetGeometryStretchMode(type, mode);
  }
}

RelaxableObjectMode Implementation::GetConfigureRelaxableObjectMode(const Handle& handle,
                                                                    RelaxableObjectType type,
                                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  // A type without a name answers ResultTypeBadInput and RelaxableObjectModeNone. That mode alone
  // therefore does not show that the call succeeded.
  if (!frame.Require(IsNamedValue(type), ResultTypeBadInput)) return RelaxableObjectModeNone;
  return frame->GetConfigureOptions()->GetRelaxableObjectMode(type);
}

void Implementation::SetConfigureRelaxableObjectMode(const Handle& handle, RelaxableObjectType type,
                                                     RelaxableObjectMode mode, ResultType& result) {
  // The solver is tested before the names, so outside the 2D solver even a bad type answers
  // ResultTypeNotSupported. The condition tests the frame itself because it is worked out before
  // Require is entered, and would otherwise read the solver type through a failed frame.
  EntryFrame frame(handle, result);
  // A type or mode outside the tables could be read back by no getter and written by no name.
  if (frame.Require(frame && frame->GetProfileSolverType() == ProfileSolverType2D,
                    ResultTypeNotSupported) &&
      frame.Require(IsNamedValue(type) && IsNamedValue(mode), ResultTypeBadInput)) {
    frame->GetConfigureOptions()->SetRelaxableObjectMode(type, mode);
  }
}

// The two failures answer differently: true when the interaction is not found, false when the type
// is out of range. Either can also be a real setting, so the result has to be read as well.
bool Implementation::GetConfigureRuleBehaviour(const Handle& handle,
                                               ConfigureRuleBehaviourType type,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return true;
  // The flags are held for four types; no other may reach them.
  if (!frame.Require(IsRuleBehaviourType(type), ResultTypeBadInput)) return false;
  return frame->GetConfigureOptions()->GetRuleBehaviour(type);
}

void Implementation::SetConfigureRuleBehaviour(const Handle& handle,
                                               ConfigureRuleBehaviourType type, bool on,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  // The operation is tested before the type, so a bad type passed while an operation is set
  // answers ResultTypeOperationInProgress.
  if (PassesChecks(frame, kNoOperationSet) &&
      frame.Require(IsRuleBehaviourType(type), ResultTypeBadInput)) {
    frame->GetConfigureOptions()->SetRuleBehaviour(type, on);
  }
}

// A combination that does not apply returns the marker kNoSuchRelationGeometry along with
// ResultTypeNotSupported. An interaction that is not found returns 0, so a 0 is a real level only
// if the result shows no failure.
int Implementation::GetFindRelationGeometryOption(const Handle& handle, FindRelationType relation,
                                                  FindGeometryType from, FindGeometryType to,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0;
  const int level = frame->GetGeometricFindOptions()->GetRelationGeometryOption(relation, from, to);
  // Called for the code it writes; its answer is not needed, as the level is returned either way.
  frame.Require(level != kNoSuchRelationGeometry, ResultTypeNotSupported);
  return level;
}

void Implementation::SetFindRelationGeometryOption(const Handle& handle, FindRelationType relation,
                                                   FindGeometryType from, FindGeometryType to,
                                                   int value, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  // The holder refuses a combination that does not apply, and the value that marks one.
  const int stored =
      frame->GetGeometricFindOptions()->SetRelationGeometryOption(relation, from, to, value);
  // The holder's return value is the only sign of a refusal, so it is compared with the marker
  // here. No operation or update check comes before the write.
  frame.Require(stored != kNoSuchRelationGeometry, ResultTypeNotSupported);
}

void Implementation::ResetAllRelationGeometryOptions(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  // The reset needs only a found interaction; neither the find algorithm nor the update state is
  // consulted.
  if (frame) frame->GetGeometricFindOptions()->ResetAllRelationGeometryOptions();
}

// ---- Reference lists ----

int Implementation::GetFindCoPlaxisReferences(const Handle& handle, Array<int>* references,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  // The array may be null, in which case only the count comes back. When the interaction is not
  // found the answer is 0 and the array is not touched.
  return frame ? ReportReferences(frame->GetGeometricFindOptions()->GetCoplaxisReferences(),
                                  references)
               : 0;
}

void Implementation::SetFindCoPlaxisReferences(const Handle& handle, const Array<int>& references,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  // The state is checked before the tags are looked up, so a refused change reports the state and
  // not a bad tag. The new list replaces the old one whole; nothing is merged.
  if (PassesChecks(frame, kUpdateIdleUnderEquivalenceFind) &&
      FindReferences(frame, references, found)) {
    frame->GetGeometricFindOptions()->SetCoplaxisReferences(found);
  }
}

int Implementation::GetFindPrinciplePlanes(const Handle& handle, Array<int>* references,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  // These planes are held by the configure options, whereas the coplaxis references and symmetry
  // planes are held by the find options. Getter and setter must use the same holder.
  return frame ? ReportReferences(frame->GetConfigureOptions()->GetPrinciplePlanes(), references)
               : 0;
}

void Implementation::SetFindPrinciplePlanes(const Handle& handle, const Array<int>& references,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  // Although the list goes to the configure options, the check is still the one that depends on
  // the find algorithm: the update state matters only under the equivalence-class one.
  if (PassesChecks(frame, kUpdateIdleUnderEquivalenceFind) &&
      FindReferences(frame, references, found)) {
    frame->GetConfigureOptions()->SetPrinciplePlanes(found);
  }
}

int Implementation::GetFindSymmetryPlanes(const Handle& handle, Array<int>* references,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  // The tags are written in the order in which the options hold the references.
  return frame ? ReportReferences(frame->GetGeometricFindOptions()->GetSymmetryPlanes(), references)
               : 0;
}

void Implementation::SetFindSymmetryPlanes(const Handle& handle, const Array<int>& references,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  // Both tests must pass before the options are touched, so the planes set earlier survive any
  // refusal.
  if (PassesChecks(frame, kUpdateIdleUnderEquivalenceFind) &&
      FindReferences(frame, references, found)) {
    frame->GetGeometricFindOptions()->SetSymmetryPlanes(found);
  }
}

// The answer is the use-all flag, not a count, and it is true when the interaction is not found.
// The flag is returned whether or not an array was given for the tags.
bool Implementation::GetFindVirtualGeoms(const Handle& handle, Array<int>* references,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return true;
  const GeometricFindOptions& options = *frame->GetGeometricFindOptions();
  if (references) {
    // The two stored lists are joined in a copy, local ones first, so the order of the setter's
    // input is not kept. If 5 was stored as global and 7 as local, the input {5, 7} reads back as
    // {7, 5}.
    std::vector<Reference*> all = options.GetLocalVirtualGeoms();
    all.insert(all.end(), options.GetGlobalVirtualGeoms().begin(),
               options.GetGlobalVirtualGeoms().end());
    ReportReferences(all, references);
  }
  return options.GetUseAllVirtualGeoms();
}

// A null array and an empty one differ. Null changes the flag and leaves both stored lists alone,
// while an array that passes the lookup replaces both lists, with empty ones if it named nothing.
void Implementation::SetFindVirtualGeoms(const Handle& handle, bool useAll,
                                         const Array<int>* references, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> found;
  if (!PassesChecks(frame, kUpdateIdleUnderEquivalenceFind)) return;
  // The lookup comes before the flag is written, so that a bad tag does not leave the new flag
  // beside the old lists.
  if (references && !FindReferences(frame, *references, found)) return;
  GeometricFindOptions& options = *frame->GetGeometricFindOptions();
  options.SetUseAllVirtualGeoms(useAll);
  if (!references) return;
  // Geometry in a body is placed by the body; the rest stands in the interaction's own space.
  std::vector<Reference*> local;
  // Each reference goes into exactly one of the two lists and keeps its order there. Both lists
  // are stored afterwards even if one is empty; otherwise geometry from an earlier call would stay
  // in it.
  std::vector<Reference*> global;
  for (Reference* reference : found) {
    // The parent body is looked up for the entity that the reference stands for, not for the
    // reference itself. A null body means that the entity is in no body.
    const bool inBody = !frame->EntityGetParentBody(reference->GetEntityTag()).IsNull();
    (inBody ? local : global).push_back(reference);
  }
  options.SetLocalVirtualGeoms(local);
  options.SetGlobalVirtualGeoms(global);
}

// ---- Lists and records ----

void Implementation::GetFindExcludedEntities(const Handle& handle, Array<Array<int>>& entities,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  // The array is emptied only once the interaction is found, so a failed call leaves the caller's
  // lists as they were. After that the old contents are replaced, not added to.
  entities.RemoveAll();
  for (const std::vector<Tag>& list :
       frame->GetGeometricFindOptions()->GetTagsOfEntitiesToExcludeFromFind()) {
    entities.Add(Array<int>(list));
  }
}

void Implementation::SetFindExcludedEntities(const Handle& handle,
                                             const Array<Array<int>>& entities,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  // The lists are handed to the frame before any test, so this happens for a refused call too.
  frame.ProcessInputs(entities);
  // The state is judged before the entities, as in the other list setters. An entity that fails
  // its test answers ResultTypeBadInput and none of the lists is stored.
  if (!PassesChecks(frame, kUpdateIdleUnderEquivalenceFind) ||
      !frame.RequireEntities(ResultTypeBadInput, entities)) {
    return;
  }
  // The lists are rebuilt as vectors in the same order and with the same grouping, which is the
  // form the getter turns back into arrays. They replace the earlier exclusions as a whole.
  std::vector<std::vector<Tag>> lists;
  for (const Array<int>& list : entities) lists.push_back(list.AsVector());
  frame->GetGeometricFindOptions()->SetTagsOfEntitiesToExcludeFromFind(lists);
}

void Implementation::GetGeometricFindData(const Handle& handle, ZELMO::GeometricFindData& data,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  // The result is passed on, so the copy can report a failure of its own. The data is not touched
  // here when the interaction is not found.
  if (frame) frame->CopyFindLevelsToData(data, result);
}

void Implementation::SetGeometricFindData(const Handle& handle,
                                          const ZELMO::GeometricFindData& data,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  // The whole record goes through one check, the same one the reference lists use, and the
  // interaction then reports on the record itself through the result.
  if (PassesChecks(frame, kUpdateIdleUnderEquivalenceFind))
    frame->SetGeometricFindData(data, result);
}

void Implementation::GetOperationDetachData(const Handle& handle, ZELMO::OperationDetachData& data,
                                            ResultType& result) {
  // Written before the frame is made, as ReadSetting does for kGetterAnswersOk: an earlier code of
  // the caller's is cleared, and a failure written by the frame still stands.
  result = ResultTypeOk;
  EntryFrame frame(handle, result);
  if (frame) frame->GetOperationDetachData().PopulateOperationDetachData(data);
}

void Implementation::SetOperationDetachData(const Handle& handle,
                                            const ZELMO::OperationDetachData& data,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  // The same check guards the OperationDetachMode row, so the mode and its data can be changed
  // under the same conditions. Unlike the getter, a successful write puts nothing into the result
  // here.
  if (PassesChecks(frame, kUpdateIdle)) {
    frame->SetOperationDetachData(OperationDetachDataUnit(data));
  }
}

}  // namespace ZELMOUNIT017
