// The settings of option objects that the application makes and names by tag: those of the
// feature finders, of blend and chamfer identification, and of shell and taper.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "api/option_access.h"
#include "kernel/zelmo_body.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/feature_find_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"

namespace ZELMOUNIT017 {

// ---- Chamfer finding ----

void Implementation::FindGeometricChamfersOptionsGetMinUnderRatio(const Handle& handle, int options,
                                                                  double& ratio,
                                                                  ResultType& result) {
  // This entry answers through a reference, while ReadOption hands back the getter's value as its
  // own return value. So the frame is opened here and the lookup done by hand, in the same order
  // as ReadOption: frame first, then Find, then the getter.
  EntryFrame frame(handle, result);
  if (const auto* found = frame.Find<FindGeometricChamfersOptions>(options)) {
    ratio = found->GetMinUnderRatio();
  }
}

void Implementation::FindGeometricChamfersOptionsSetMinUnderRatio(const Handle& handle, int options,
                                                                  double ratio,
                                                                  ResultType& result) {
  // The object is looked up before the ratio is tested. A tag that finds nothing therefore gives
  // ResultTypeFailure even when the ratio is also out of range, and ResultTypeBadInput for the
  // ratio can come only once the object is found.
  WriteNumbers(handle, options, result, &FindGeometricChamfersOptions::SetMinUnderRatio, ratio,
               kChamferFindUnderRatioRange);
}

ChamferType Implementation::FindGeometricChamfersOptionsGetOffsetChamferType(const Handle& handle,
                                                                             int options,
                                                                             ResultType& result) {
  // ChamferTypeEdgeOffset comes back when no object is found, but a real object may hold that same
  // value. Only result tells the two cases apart.
  return ReadOption(handle, options, result, &FindGeometricChamfersOptions::GetOffsetChamferType,
                    ChamferTypeEdgeOffset);
}

void Implementation::FindGeometricChamfersOptionsSetOffsetChamferType(const Handle& handle,
                                                                      int options, ChamferType type,
                                                                      ResultType& result) {
  // A ChamferType can carry a number that no enumerator has, since callers may cast any integer.
  // NamesOnlyValues takes its enumeration branch here and stops such a value before the setter
  // runs, so the old type stays in place.
  WriteOption(handle, options, result, &FindGeometricChamfersOptions::SetOffsetChamferType, type);
}

bool Implementation::FindGeometricChamfersOptionsGetOffsetChamfersPreferOutside(
    const Handle& handle, int options, ResultType& result) {
  // False stands in for a missing object and is also an ordinary answer.
  return ReadOption(handle, options, result,
                    &FindGeometricChamfersOptions::GetOffsetChamfersPreferOutside, false);
}

void Implementation::FindGeometricChamfersOptionsSetOffsetChamfersPreferOutside(
    const Handle& handle, int options, bool preferOutside, ResultType& result) {
  // A bool is neither an enumeration nor a container, so NamesOnlyValues falls through to true.
  // The value itself can't be refused here, and the one refusal this helper makes is for a tag
  // that finds no object.
  WriteOption(handle, options, result,
              &FindGeometricChamfersOptions::SetOffsetChamfersPreferOutside, preferOutside);
}

void Implementation::FindGeometricChamfersOptionsGetOffsetRange(const Handle& handle, int options,
                                                                double& minimum, double& maximum,
                                                                ResultType& result) {
  EntryFrame frame(handle, result);
  // Both bounds come from a single getter call and both stay as the caller left them when the
  // lookup fails.
  if (const auto* found = frame.Find<FindGeometricChamfersOptions>(options)) {
    found->GetOffsetRange(minimum, maximum);
  }
}

void Implementation::FindGeometricChamfersOptionsSetOffsetRange(const Handle& handle, int options,
                                                                double minimum, double maximum,
                                                                ResultType& result) {
  // WriteNumbers passes one value to a setter with one parameter, and this setter takes two.
  // ChangeOption is used directly instead, with the range test written into the change.
  ChangeOption<FindGeometricChamfersOptions>(
      handle, options, result, ResultTypeFailure,
      [&](EntryFrame& frame, FindGeometricChamfersOptions& found) {
        // The braces select the initializer_list overload, which tests both bounds in one pass. If
        // minimum lies in the range and maximum does not, the pair is refused with
        // ResultTypeBadInput and neither bound is written, so the object never takes half of a new
        // range.
        if (AdmitsNumbers(frame, kChamferFindOffsetRange, {minimum, maximum})) {
          found.SetOffsetRange(minimum, maximum);
        }
      });
}

void Implementation::FindGeometricChamfersOptionsGetUnderAngleRange(const Handle& handle,
                                                                    int options, double& minimum,
                                                                    double& maximum,
                                                                    ResultType& result) {
  // Two results by reference rule out ReadOption again, so this follows the same steps as the
  // offset range getter: on a failed lookup, minimum and maximum are not touched.
  EntryFrame frame(handle, result);
  if (const auto* found = frame.Find<FindGeometricChamfersOptions>(options)) {
    found->GetUnderAngleRange(minimum, maximum);
  }
}

void Implementation::FindGeometricChamfersOptionsSetUnderAngleRange(const Handle& handle,
                                                                    int options, double minimum,
                                                                    double maximum,
                                                                    ResultType& result) {
  ChangeOption<FindGeometricChamfersOptions>(
      handle, options, result, ResultTypeFailure,
      [&](EntryFrame& frame, FindGeometricChamfersOptions& found) {
        // These bounds have their own limit, kChamferFindUnderAngleRange, apart from the one for
        // offsets. The call to the setter sits inside the condition because AdmitsNumbers only
        // reports the refusal; it does not leave the function by itself.
        if (AdmitsNumbers(frame, kChamferFindUnderAngleRange, {minimum, maximum})) {
          found.SetUnderAngleRange(minimum, maximum);
        }
      });
}

// ---- Clone, pattern and hole finding ----

BoundaryMatchType Implementation::FindGeometricCloneFeaturesOptionsGetBoundaryMatchType(
    const Handle& handle, int options, ResultType& result) {
  // The last argument is what the caller gets without an object, BoundaryMatchTypeAuto. The
  // refusal is left to ReadOption's default, ResultTypeFailure.
  return ReadOption(handle, options, result,
                    &FindGeometricCloneFeaturesOptions::GetBoundaryMatchType,
                    BoundaryMatchTypeAuto);
}

void Implementation::FindGeometricCloneFeaturesOptionsSetBoundaryMatchType(const Handle& handle,
                                                                           int options,
                                                                           BoundaryMatchType type,
                                                                           ResultType& result) {
  // An unnamed match type gives ResultTypeBadInput and an unknown tag gives ResultTypeFailure, so
  // the caller can tell which argument was turned down.
  WriteOption(handle, options, result, &FindGeometricCloneFeaturesOptions::SetBoundaryMatchType,
              type);
}

bool Implementation::FindGeometricFeaturePatternsOptionsGetFindPatternsOfPatterns(
    const Handle& handle, int options, ResultType& result) {
  return ReadOption(handle, options, result,
                    &FindGeometricFeaturePatternsOptions::GetFindPatternsOfPatterns, false);
}

void Implementation::FindGeometricFeaturePatternsOptionsSetFindPatternsOfPatterns(
    const Handle& handle, int options, bool find, ResultType& result) {
  // As with other bool settings, either value is accepted and goes straight to the setter once the
  // object is found.
  WriteOption(handle, options, result,
              &FindGeometricFeaturePatternsOptions::SetFindPatternsOfPatterns, find);
}

double Implementation::FindGeometricHoleFeaturesOptionsGetAngularTolerance(const Handle& handle,
                                                                           int options,
                                                                           ResultType& result) {
  // The 0.0 only fills the return value when no object is found. It is not the setting's default
  // and should not be read as a tolerance without checking result.
  return ReadOption(handle, options, result, &FindGeometricHoleFeaturesOptions::GetAngularTolerance,
                    0.0);
}

void Implementation::FindGeometricHoleFeaturesOptionsSetAngularTolerance(const Handle& handle,
                                                                         int options,
                                                                         double tolerance,
                                                                         ResultType& result) {
  // The tolerance is a double, so WriteNumbers wraps it in a list of one and runs the same range
  // test that serves whole lists.
  WriteNumbers(handle, options, result, &FindGeometricHoleFeaturesOptions::SetAngularTolerance,
               tolerance, kHoleFindAngularToleranceRange);
}

// The spelling CreateProifile is part of the entry's name and of the option class's getter, while
// the setters say CreateProfile. A definition has to match its declaration, so a change of
// spelling must be made in the declarations and for every caller together.
bool Implementation::FindGeometricHoleFeaturesOptionsGetCreateProifile(const Handle& handle,
                                                                       int options,
                                                                       ResultType& result) {
  return ReadOption(handle, options, result, &FindGeometricHoleFeaturesOptions::GetCreateProifile,
                    false);
}

void Implementation::FindGeometricHoleFeaturesOptionsSetCreateProfile(const Handle& handle,
                                                                      int options, bool create,
                                                                      ResultType& result) {
  WriteOption(handle, options, result, &FindGeometricHoleFeaturesOptions::SetCreateProfile, create);
}

// The pointer may be null, which asks for the count alone. With three seed faces, a null pointer
// gives 3 and copies nothing; a real array gives 3 and is replaced as a whole by a new array of
// those three tags.
int Implementation::FindGeometricHoleFeaturesOptionsGetSeedFaces(const Handle& handle, int options,
                                                                 Array<int>* faces,
                                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FindGeometricHoleFeaturesOptions>(options);
  // Zero means either an empty list or no object. In the first case a given array is replaced by
  // an empty one; in the second it is left as it was.
  return found ? ReportList(found->GetSeedFaces(), faces) : 0;
}

void Implementation::FindGeometricHoleFeaturesOptionsSetSeedFaces(const Handle& handle, int options,
                                                                  const Array<int>& faces,
                                                                  ResultType& result) {
  // WriteEntities ties the array as an input, so the faces are registered even when the options
  // tag then turns out to find nothing. No range or name test applies to tags, and the list goes
  // to the setter as a vector.
  WriteEntities(handle, options, result, &FindGeometricHoleFeaturesOptions::SetSeedFaces, faces);
}

int Implementation::FindGeometricHoleFeaturesOptionsGetSeedUnders(const Handle& handle, int options,
                                                                  Array<int>* unders,
                                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FindGeometricHoleFeaturesOptions>(options);
  // The same count-and-copy answer as for the seed faces: the length is returned whether or not an
  // array is given.
  return found ? ReportList(found->GetSeedUnders(), unders) : 0;
}

void Implementation::FindGeometricHoleFeaturesOptionsSetSeedUnders(const Handle& handle,
                                                                   int options,
                                                                   const Array<int>& unders,
                                                                   ResultType& result) {
  WriteEntities(handle, options, result, &FindGeometricHoleFeaturesOptions::SetSeedUnders, unders);
}

double Implementation::FindGeometricHoleFeaturesOptionsGetTolerance(const Handle& handle,
                                                                    int options,
                                                                    ResultType& result) {
  return ReadOption(handle, options, result, &FindGeometricHoleFeaturesOptions::GetTolerance, 0.0);
}

void Implementation::FindGeometricHoleFeaturesOptionsSetTolerance(const Handle& handle, int options,
                                                                  double tolerance,
                                                                  ResultType& result) {
  // This tolerance is checked against kHoleFindToleranceRange, not the angular range above. The
  // two constants are separate, so a change to one limit does not move the other.
  WriteNumbers(handle, options, result, &FindGeometricHoleFeaturesOptions::SetTolerance, tolerance,
               kHoleFindToleranceRange);
}

// ---- Blend and chamfer identification. A tag of no such object is ResultTypeBadInput. ----

BlendRecognitionMethod Implementation::IdentifyBlendsOptionsGetBlendRecognitionMethod(
    const Handle& handle, int options, ResultType& result) {
  // ResultTypeBadInput has to be passed explicitly, because ReadOption falls back to
  // ResultTypeFailure. Dropping the argument would still compile but would change the code that
  // callers see for a wrong tag.
  return ReadOption(handle, options, result, &IdentifyBlendsOptions::GetBlendRecognitionMethod,
                    BlendRecognitionMethodNormal, ResultTypeBadInput);
}

void Implementation::IdentifyBlendsOptionsSetBlendRecognitionMethod(const Handle& handle,
                                                                    int options,
                                                                    BlendRecognitionMethod method,
                                                                    ResultType& result) {
  // Here a wrong tag and an unnamed method both end in ResultTypeBadInput, so the code alone does
  // not tell the caller which argument was refused.
  WriteOption(handle, options, result, &IdentifyBlendsOptions::SetBlendRecognitionMethod, method,
              ResultTypeBadInput);
}

bool Implementation::IdentifyBlendsOptionsGetIdentifyLabelledBlends(const Handle& handle,
                                                                    int options,
                                                                    ResultType& result) {
  // Without an object the answer is true, unlike the finder flags above, which answer false. A
  // caller that skips result would take the flag as switched on.
  return ReadOption(handle, options, result, &IdentifyBlendsOptions::GetIdentifyLabelledBlends,
                    true, ResultTypeBadInput);
}

void Implementation::IdentifyBlendsOptionsSetIdentifyLabelledBlends(const Handle& handle,
                                                                    int options, bool identify,
                                                                    ResultType& result) {
  WriteOption(handle, options, result, &IdentifyBlendsOptions::SetIdentifyLabelledBlends, identify,
              ResultTypeBadInput);
}

bool Implementation::IdentifyBlendsOptionsGetIdentifyUnLabelledBlends(const Handle& handle,
                                                                      int options,
                                                                      ResultType& result) {
  return ReadOption(handle, options, result, &IdentifyBlendsOptions::GetIdentifyUnLabelledBlends,
                    true, ResultTypeBadInput);
}

void Implementation::IdentifyBlendsOptionsSetIdentifyUnLabelledBlends(const Handle& handle,
                                                                      int options, bool identify,
                                                                      ResultType& result) {
  // The explicit refusal affects only the lookup; a bool passes the value test whichever way it is
  // set.
  WriteOption(handle, options, result, &IdentifyBlendsOptions::SetIdentifyUnLabelledBlends,
              identify, ResultTypeBadInput);
}

IdentifyBlendsOptimiseChainType Implementation::IdentifyBlendsOptionsGetOptimiseChainType(
    const Handle& handle, int options, ResultType& result) {
  return ReadOption(handle, options, result, &IdentifyBlendsOptions::GetOptimiseChainType,
                    IdentifyBlendsOptimiseChainTypeNo, ResultTypeBadInput);
}

void Implementation::IdentifyBlendsOptionsSetOptimiseChainType(const Handle& handle, int options,
                                                               IdentifyBlendsOptimiseChainType type,
                                                               ResultType& result) {
  // The value test runs inside the change, after the lookup, so a chain type without a name leaves
  // the stored one as it was.
  WriteOption(handle, options, result, &IdentifyBlendsOptions::SetOptimiseChainType, type,
              ResultTypeBadInput);
}

bool Implementation::IdentifyBlendsOptionsGetUseRadiusRatioForMutualDependency(const Handle& handle,
                                                                               int options,
                                                                               ResultType& result) {
  // True is again the answer for a missing object, in line with the two labelled and unlabelled
  // flags of this class.
  return ReadOption(handle, options, result,
                    &IdentifyBlendsOptions::GetUseRadiusRatioForMutualDependency, true,
                    ResultTypeBadInput);
}

void Implementation::IdentifyBlendsOptionsSetUseRadiusRatioForMutualDependency(const Handle& handle,
                                                                               int options,
                                                                               bool use,
                                                                               ResultType& result) {
  WriteOption(handle, options, result, &IdentifyBlendsOptions::SetUseRadiusRatioForMutualDependency,
              use, ResultTypeBadInput);
}

// The chamfer options' entries answer 0 themselves, over the caller's code.
bool Implementation::IdentifyChamfersOptionsGetIdentifyLabelledChamfers(const Handle& handle,
                                                                        int options,
                                                                        ResultType& result) {
  // The reset must come before ReadOption opens its frame. That frame works on the same result by
  // reference, so a reset placed after the call would wipe out the ResultTypeBadInput that a wrong
  // tag has just earned.
  result = ResultTypeOk;
  return ReadOption(handle, options, result, &IdentifyChamfersOptions::GetIdentifyLabelledChamfers,
                    true, ResultTypeBadInput);
}

void Implementation::IdentifyChamfersOptionsSetIdentifyLabelledChamfers(const Handle& handle,
                                                                        int options, bool identify,
                                                                        ResultType& result) {
  // A failure code left in result by an earlier call is dropped here, so what the caller reads
  // afterwards comes from this call alone. The blend setters above do not do this and pass the
  // caller's code on to the frame as it is.
  result = ResultTypeOk;
  WriteOption(handle, options, result, &IdentifyChamfersOptions::SetIdentifyLabelledChamfers,
              identify, ResultTypeBadInput);
}

bool Implementation::IdentifyChamfersOptionsGetIdentifyUnlabelledChamfers(const Handle& handle,
                                                                          int options,
                                                                          ResultType& result) {
  // The reset is repeated in each of the four chamfer entries because ReadOption and WriteOption
  // are shared with classes that keep the caller's code.
  result = ResultTypeOk;
  return ReadOption(handle, options, result,
                    &IdentifyChamfersOptions::GetIdentifyUnlabelledChamfers, true,
                    ResultTypeBadInput);
}

void Implementation::IdentifyChamfersOptionsSetIdentifyUnlabelledChamfers(const Handle& handle,
                                                                          int options,
                                                                          bool identify,
                                                                          ResultType& result) {
  result = ResultTypeOk;
  WriteOption(handle, options, result, &IdentifyChamfersOptions::SetIdentifyUnlabelledChamfers,
              identify, ResultTypeBadInput);
}

// ---- Shell ----

void Implementation::ShellOptionsSetLocalFaces(const Handle& handle, int options,
                                               const Array<int>& faces, ShellLocalFaceType type,
                                               ResultType& result) {
  // Only faces go into std::tie, since they are kernel tags and type is a plain value. The steps
  // run in a fixed order: register the faces, find the shell options, then test the type. A bad
  // type is thus refused after the faces have been registered.
  ChangeOption<ShellOptions>(handle, options, result, ResultTypeFailure, std::tie(faces),
                             [&](EntryFrame& frame, ShellOptions& found) {
                               // WriteOption would make this test by itself but can't drive a
                               // setter with two arguments. Returning here keeps the faces and
                               // their type together: either both are handed over or neither is.
                               if (!frame.Require(IsNamedValue(type), ResultTypeBadInput)) return;
                               found.SetLocalFaces(faces.AsVector(), type);
                             });
}

void Implementation::ShellOptionsSetOffsetInFaces(const Handle& handle, int options,
                                                  const Array<int>& faces,
                                                  const Array<double>& offsets,
                                                  ResultType& result) {
  // The offsets are numbers, not tags, so they are left out of the tied inputs and reach the
  // lambda by capture.
  ChangeOption<ShellOptions>(handle, options, result, ResultTypeFailure, std::tie(faces),
                             [&](EntryFrame& frame, ShellOptions& found) {
                               // One offset outside the range refuses the whole list: of three
                               // offsets with only the second out of range, none is written and
                               // the faces are not set either. An empty list passes, as all_of
                               // holds for no elements, and goes on to the setter.
                               if (!AdmitsNumbers(frame, kShellFaceOffsetRange, offsets)) return;
                               found.SetOffsetInFaces(faces.AsVector(), offsets.AsVector());
                             });
}

void Implementation::ShellOptionsSetOffsetOutFaces(const Handle& handle, int options,
                                                   const Array<int>& faces,
                                                   const Array<double>& offsets,
                                                   ResultType& result) {
  ChangeOption<ShellOptions>(handle, options, result, ResultTypeFailure, std::tie(faces),
                             [&](EntryFrame& frame, ShellOptions& found) {
                               // Outward offsets are held to the same kShellFaceOffsetRange as
                               // inward ones, so a change to that constant affects both entries.
                               if (!AdmitsNumbers(frame, kShellFaceOffsetRange, offsets)) return;
                               found.SetOffsetOutFaces(faces.AsVector(), offsets.AsVector());
                             });
}

void Implementation::ShellOptionsSetPierceFaces(const Handle& handle, int options,
                                                const Array<int>& faces, ResultType& result) {
  // The tag's lookup refusal is fixed at ResultTypeFailure inside WriteEntities, which matches the
  // other shell setters.
  WriteEntities(handle, options, result, &ShellOptions::SetPierceFaces, faces);
}

// WriteOption must not be used here: its own name test would answer ResultTypeBadInput first and
// the number would never reach SetShellType. The setter gets any number the caller passes, and
// only a failed lookup stops the write.
void Implementation::ShellOptionsSetShellType(const Handle& handle, int options, ShellType type,
                                              ResultType& result) {
  // The shell itself refuses a type that names none of the three, with its own code.
  WriteOptionAsGiven(handle, options, result, &ShellOptions::SetShellType, type);
}

// ---- Taper ----

TaperStepFaceType Implementation::TaperOptionsGetBoundaryStepFaceType(const Handle& handle,
                                                                      int options,
                                                                      ResultType& result) {
  return ReadOption(handle, options, result, &TaperOptions::GetBoundaryStepFaceType,
                    TaperStepFaceType{});
}

void Implementation::TaperOptionsSetBoundaryStepFaceType(const Handle& handle, int options,
                                                         TaperStepFaceType type,
                                                         ResultType& result) {
  WriteOption(handle, options, result, &TaperOptions::SetBoundaryStepFaceType, type);
}

TaperStepFaceType Implementation::TaperOptionsGetInternalStepFaceType(const Handle& handle,
                                                                      int options,
                                                                      ResultType& result) {
  return ReadOption(handle, options, result, &TaperOptions::GetInternalStepFaceType,
                    TaperStepFaceType{});
}

void Implementation::TaperOptionsSetInternalStepFaceType(const Handle& handle, int options,
                                                         TaperStepFaceType type,
                                                         ResultType& result) {
  // The internal step faces have their own setter and value, so writing them does not go through
  // the boundary setting, though the name test is the same.
  WriteOption(handle, options, result, &TaperOptions::SetInternalStepFaceType, type);
}

void Implementation::TaperOptionsGetPartingData(const Handle& handle, int options, int& body,
                                                Array<int>& edges, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<TaperOptions>(options);
  // Leaving early keeps body and edges both as the caller passed them, so a failed lookup can't
  // produce a body from this call beside edges from an earlier one.
  if (!found) return;
  body = found->GetPartingBody().GetTag();
  // The caller's array is replaced outright, not appended to, so edges left from an earlier query
  // do not remain.
  edges = Array<int>(found->GetPartingEdges());
}

void Implementation::TaperOptionsSetPartingData(const Handle& handle, int options, int body,
                                                const Array<int>& edges, ResultType& result) {
  // One tag and an array of tags can be tied together because ChangeOption unpacks the tuple into
  // a single ProcessInputs call. The parting body and its edges are therefore both registered
  // before the options object is looked up.
  ChangeOption<TaperOptions>(handle, options, result, ResultTypeFailure, std::tie(body, edges),
                             [&](EntryFrame&, TaperOptions& found) {
                               // The body's tag is wrapped as a ZELMOBody only at this point,
                               // after registration and a successful lookup. Body and edges go
                               // over in one setter call, so they change as a pair.
                               found.SetPartingData(ZELMOBody(body), edges.AsVector());
                             });
}

int Implementation::TaperOptionsGetRechamferFaces(const Handle& handle, int options,
                                                  Array<int>* faces, ResultType& result) {
  // The count is answered always, the list only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  // The incoming code has to be read before this line. The frame and the lookup share result, so a
  // later reading could no longer tell a failure the caller brought in from one raised by this
  // call.
  EntryFrame frame(handle, result);
  // This getter refuses a wrong tag with ResultTypeBadInput, whereas the parting data and step
  // face getters do not ask for that code.
  const auto* found = frame.Find<TaperOptions>(options, ResultTypeBadInput);
  // Passing a null pointer turns ReportList into a pure count. With four faces and a clean result
  // the caller gets 4 and the list; with a code already set on entry it still gets 4, but its
  // array stays untouched. No object gives 0.
  return found ? ReportList(found->GetRechamferFaces(), alreadyFailed ? nullptr : faces) : 0;
}

void Implementation::TaperOptionsSetRechamferFaces(const Handle& handle, int options,
                                                   const Array<int>& faces, ResultType& result) {
  // The setter goes through WriteEntities and so refuses a wrong tag with ResultTypeFailure, not
  // with the ResultTypeBadInput of the matching getter.
  WriteEntities(handle, options, result, &TaperOptions::SetRechamferFaces, faces);
}

int Implementation::TaperOptionsGetTaperAngles(const Handle& handle, int options,
                                               Array<double>* angles, ResultType& result) {
  // Saved ahead of the frame for the same reason as in the rechamfer getter: it must describe the
  // caller's code, not this call's.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<TaperOptions>(options, ResultTypeBadInput);
  // The angles are doubles, yet the template ReportList serves them just as it serves tags, with
  // the same rule that the list is held back after an earlier failure.
  return found ? ReportList(found->GetTaperFaceAngles(), alreadyFailed ? nullptr : angles) : 0;
}

void Implementation::TaperOptionsSetTaperAngles(const Handle& handle, int options,
                                                const Array<double>& angles, ResultType& result) {
  // AsVector gives WriteNumbers a vector, so it takes the list branch and tests each angle; a
  // single one out of range leaves the stored list unchanged. The last argument makes a wrong tag
  // answer ResultTypeBadInput too, as in the angles getter.
  WriteNumbers(handle, options, result, &TaperOptions::SetTaperFaceAngles, angles.AsVector(),
               kTaperFaceAngleRange, ResultTypeBadInput);
}

void Implementation::TaperOptionsSetMaintainShell(const Handle& handle, int options, bool maintain,
                                                  ResultType& result) {
  // The refusal is left at ResultTypeFailure here, unlike the angles setter just above, so codes
  // differ between entries of the same class.
  WriteOption(handle, options, result, &TaperOptions::SetMaintainShell, maintain);
}

void Implementation::TaperOptionsSetNormalEdges(const Handle& handle, int options,
                                                const Array<int>& edges, ResultType& result) {
  // Edges and faces take the same route, since both are plain tags in an Array<int>. This code
  // does not check which kind of entity a tag names.
  WriteEntities(handle, options, result, &TaperOptions::SetNormalEdges, edges);
}

void Implementation::TaperOptionsSetReblendFaces(const Handle& handle, int options,
                                                 const Array<int>& faces, ResultType& result) {
  WriteEntities(handle, options, result, &TaperOptions::SetReblendFaces, faces);
}

void Implementation::TaperOptionsSetTaperEdges(const Handle& handle, int options,
                                               const Array<int>& edges, ResultType& result) {
  // The setter passed in decides which list is written; the normal, reblend and taper lists differ
  // in this entry family by that pointer alone, so it is the argument to check when copying one of
  // them.
  WriteEntities(handle, options, result, &TaperOptions::SetTaperEdges, edges);
}

void Implementation::TaperOptionsSetTaperLaminarEdgeType(const Handle& handle, int options,
                                                         TaperLaminarEdgeType type,
                                                         ResultType& result) {
  // A laminar edge type without a name is stopped before the setter, with ResultTypeBadInput,
  // while a wrong tag gives the default ResultTypeFailure.
  WriteOption(handle, options, result, &TaperOptions::SetTaperLaminarEdgeType, type);
}

void Implementation::TaperOptionsSetTaperMethodType(const Handle& handle, int options,
                                                    TaperMethodType type, ResultType& result) {
  // The method is checked only for being a named value. Whether it fits the angles, edges or
  // parting data already set is not tested in this entry.
  WriteOption(handle, options, result, &TaperOptions::SetTaperMethodType, type);
}

}  // namespace ZELMOUNIT017
