// Found data: what finding and configure found, and whether configure applies it or relaxes it.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "cache/chamfer_data_unit.h"
#include "configure/framework/offset_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/member_analyser.h"
#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

using ZELMO::ChamferData;
using ZELMO::OffsetClusterData;

namespace {

// The refusal is the code that goes with a failed lookup. The object and member state entries pass
// ResultTypeBadInput; the others keep the default ResultTypeFailure. Callers test the pointer for
// null before they use it.
FoundData* FindData(EntryFrame& frame, Tag data, ResultType refusal = ResultTypeFailure) {
  return frame.Find<FoundData>(data, refusal);
}

// Data made by an application callback belongs to the application; features and coplaxis planes
// are not relaxed at all.
bool IsStateSettable(const FoundData& data) {
  // This test stands before the switch because it outranks the type: a relation made by a callback
  // is refused although relations are listed below.
  if (data.GetCallbackFeature() != kNullTag) return false;
  switch (data.GetType()) {
    case FoundDataTypeRelation:
    case FoundDataTypeShell:
    case FoundDataTypeEquivalenceClass:
    case FoundDataTypeOffset:
    case FoundDataTypeChamferChain:
    case FoundDataTypeVirtualVertex:
      // A listed type only brings the data this far. Its own IsStateSettable still has the last
      // word.
      return data.IsStateSettable();
    // A type that is not listed is refused, so a new FoundDataType cannot have its state set until
    // it is added above.
    default:
      return false;
  }
}

// Tells whether the alignment was one of the two known ones. The converted value is written on
// each path, opposed for an unknown alignment, so the caller never reads an unset one.
bool ToApiAlignment(GYX_offset_type alignment, AlignmentType& converted) {
  switch (alignment) {
    case GYX_offset_opposed_c:
      converted = AlignmentTypeOpposed;
      return true;
    case GYX_offset_aligned_c:
      converted = AlignmentTypeAligned;
      return true;
    default:
      converted = AlignmentTypeOpposed;
      return false;
  }
}

// The first class of the type that holds the object, or a new one of it alone.
EquivalenceClass* ClassOfType(Interaction* interaction, Object* object, EquivalenceClassType type,
                              ResultType& result) {
  std::vector<EquivalenceClass*> parents;
  EquivalenceClassMemberAnalyser::GetParentClasses(object, &parents);
  for (EquivalenceClass* parent : parents) {
    // With two parents of the type, the one that the analyser lists first wins and the second is
    // not looked at.
    if (parent->GetType() == type) return parent;
  }
  // Create reports into this local, and its particular code is dropped: the caller sees
  // ResultTypeFailure whatever the reason. When a class is found or made, the caller's result
  // stays as it came in.
  ResultType made = ResultTypeOk;
  // Found data may have no ZELMO object. A class cannot be started from null, so Create is skipped
  // and the null falls through to the failure below.
  EquivalenceClass* created =
      object ? EquivalenceClass::Create(interaction, type, std::vector<Object*>{object}, made)
             : nullptr;
  if (!created) result = ResultTypeFailure;
  return created;
}

}  // namespace

FoundDataType Implementation::FoundDataGetType(const Handle& handle, int data, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  // The fallback is also a real type, so the answer means something only when the result is good.
  return found ? found->GetType() : FoundDataTypeRelation;
}

FoundDataState Implementation::FoundDataGetState(const Handle& handle, int data,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  // Apply is both a genuine state and the answer for data that is not there; a caller has to read
  // the result to tell them apart.
  return found ? found->GetState() : FoundDataStateApply;
}

int Implementation::FoundDataGetLevel(const Handle& handle, int data, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  return found ? found->GetFoundLevel() : 0;
}

bool Implementation::FoundDataGetWasFound(const Handle& handle, int data, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  // False covers unknown data as well as data that the last configure did not find.
  return found && found->GetFoundInLastConfigure();
}

bool Implementation::FoundDataGetIsImpure(const Handle& handle, int data, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  return found && found->GetIsImpure();
}

int Implementation::FoundDataGetCallbackFeature(const Handle& handle, int data,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  if (!found) return kNullTag;
  const Tag feature = found->GetCallbackFeature();
  // Data without a callback feature is bad input here, not an empty answer. IsStateSettable reads
  // the same feature the other way round: there the null tag is what allows a change of state.
  return frame.Require(feature != kNullTag, ResultTypeBadInput) ? feature : kNullTag;
}

int Implementation::FoundDataGetObject(const Handle& handle, int data, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data, ResultTypeBadInput);
  if (!found) return kNullTag;
  const Object* object = found->GetZELMOObject();
  // The object goes before the found entity, which is asked only when the data holds no object. If
  // the chosen tag is null the answer is ResultTypeNotSupported, which keeps this case apart from
  // the ResultTypeBadInput of an unknown data tag.
  const Tag tag = object ? object->GetTag() : found->GetFoundEntity();
  return frame.Require(tag != kNullTag, ResultTypeNotSupported) ? tag : kNullTag;
}

void Implementation::FoundDataGetChamferChain(const Handle& handle, int data,
                                              Array<ChamferData>& chain, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  // The type has to be known before the chain is read. Both refusals return ahead of RemoveAll, so
  // the caller's array then keeps its old contents.
  if (!found || !frame.Require(found->GetType() == FoundDataTypeChamferChain, ResultTypeBadInput)) {
    return;
  }
  chain.RemoveAll();
  for (const ChamferDataUnit& chamfer : found->GetChamferChainData()) {
    ChamferData record;
    chamfer.PopulateChamferData(record);
    chain.Add(std::move(record));
  }
}

void Implementation::FoundDataGetShellData(const Handle& handle, int data, Array<int>& sideOne,
                                           Array<int>& sideTwo, double* thickness,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  if (!found) return;
  // The lists are emptied before the type is tested, so data of another type leaves them empty
  // with a thickness of 0.0. An unknown data tag has already returned and changes none of the
  // outputs.
  sideOne.RemoveAll();
  sideTwo.RemoveAll();
  double gap = 0.0;
  const FoundDataType type = found->GetType();
  // Offset data is let through as well as shell data, since GetShellData is used for both. When
  // the test fails, gap keeps its 0.0.
  if (frame.Require(type == FoundDataTypeShell || type == FoundDataTypeOffset,
                    ResultTypeBadInput)) {
    found->GetShellData(sideOne.AsVector(), sideTwo.AsVector(), gap);
  }
  // A caller that wants only the faces passes null for the thickness.
  if (thickness) *thickness = gap;
}

void Implementation::FoundDataGetOffsetData(const Handle& handle, int data,
                                            OffsetClusterData& offset, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  if (!found || !frame.Require(found->GetType() == FoundDataTypeOffset, ResultTypeBadInput)) {
    return;
  }
  const OffsetData& offsetData = found->GetOffsetData();
  AlignmentType alignment = AlignmentTypeOpposed;
  // The answer of Require is not used to return: with an unknown alignment the record is still
  // filled, with opposed in its place, and only the result of ResultTypeFailure tells the caller
  // so.
  frame.Require(ToApiAlignment(offsetData.GetAlignment(), alignment), ResultTypeFailure);
  // The record is replaced as a whole. Its dominance is fixed at none; nothing in the offset data
  // is asked for it.
  offset = OffsetClusterData(Array<int>(offsetData.GetSide1Faces()),
                             Array<int>(offsetData.GetSide2Faces()), offsetData.GetThickness(),
                             OffsetDominanceTypeNone, alignment);
}

FoundDataState Implementation::FoundDataGetMemberState(const Handle& handle, int data, int member,
                                                       int instance, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data, ResultTypeBadInput);
  if (!found) return FoundDataStateApply;
  // The application names a member by tag and instance, while the found data is asked by object,
  // so the pair has to be resolved first.
  const Object* object =
      EquivalenceClassMemberAnalyser::FindMemberObject(frame.Get(), member, instance);
  // An unresolved member gives ResultTypeBadInput, the same code that is passed for unknown data,
  // so the code does not say which of the two inputs was wrong.
  return frame.Require(object != nullptr, ResultTypeBadInput) ? found->GetMemberState(object)
                                                              : FoundDataStateApply;
}

void Implementation::FoundDataSetMemberState(const Handle& handle, int data, int member,
                                             int instance, FoundDataState state,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  FoundData* found = FindData(frame, data, ResultTypeBadInput);
  if (!found) return;
  Object* object = EquivalenceClassMemberAnalyser::FindMemberObject(frame.Get(), member, instance);
  // Nothing is written until the member is resolved. From there on SetMemberState reports through
  // the same result.
  if (frame.Require(object != nullptr, ResultTypeBadInput)) {
    found->SetMemberState(object, state, &result);
  }
}

void Implementation::FoundDataSetState(const Handle& handle, int data, FoundDataState state,
                                       ResultType& result) {
  EntryFrame frame(handle, result);
  FoundData* found = FindData(frame, data);
  // Data that exists but may not change gives ResultTypeNotSupported, not the ResultTypeFailure of
  // an unknown tag. The test precedes SetState, so refused data keeps its state.
  if (found && frame.Require(IsStateSettable(*found), ResultTypeNotSupported)) {
    found->SetState(state, &result);
  }
}

int Implementation::FoundDataCreateEquivalenceClass(const Handle& handle, int data,
                                                    EquivalenceClassType type, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundData* found = FindData(frame, data);
  if (!found) return kNullTag;
  // The work has two stages: find or make the class for the data's object, then find or make the
  // found data of that class. The tag returned at the end is that of the found data, not of the
  // class.
  EquivalenceClass* equivalenceClass =
      ClassOfType(frame.Get(), found->GetZELMOObject(), type, result);
  // ClassOfType has already set the result to failure, so there is nothing to add here.
  if (!equivalenceClass) return kNullTag;
  FoundData* classData = equivalenceClass->GetFoundData();
  // A class that has found data keeps it, and nothing is created. New data starts as applied and
  // takes over the level of the data it came from: from data of level 2, the class data gets level
  // 2.
  if (!classData) {
    classData = FoundData::Create(frame.Get(), FoundDataTypeEquivalenceClass, FoundDataStateApply,
                                  equivalenceClass, found->GetFoundLevel(), false);
  }
  return frame.Require(classData != nullptr, ResultTypeFailure) ? TagOf(classData) : kNullTag;
}

}  // namespace ZELMOUNIT017
