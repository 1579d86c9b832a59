#pragma once

// The pieces from which the wrappers in this folder are made. Not for use outside it.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "corvane/memory.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"
#include "kernel/kernel_guards.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017::wrapping {

using Tags = std::vector<Tag>;
using corvane::Owned;

// Writes an optional output.
template <typename T>
void Set(T* output, std::type_identity_t<T> value) {
  if (output) *output = std::move(value);
}

template <typename T, typename Range>
void Append(std::vector<T>& list, const Range& more) {
  list.insert(list.end(), more.begin(), more.end());
}

template <typename Range>
bool Contains(const Range& list, Tag tag) {
  return std::find(list.begin(), list.end(), tag) != list.end();
}

// ---- Calling the toolkit ----

template <typename Options>
Options ForVersion(Options options, int version) {
  options.behaviour = GetToolkitVersion(version);
  return options;
}

inline GYX_options_s OptionsFor(int version) { return ForVersion(GYX_options_s{}, version); }

// Makes the call inside a debug report of that name.
template <typename Call>
GYX_error Journalled(const char* name, Call&& call) {
  KernelJournalGuard journal(name);
  return call();
}

bool AreEnquiriesJournalled();

// The same for an enquiry, which is reported only on request.
template <typename Call>
GYX_error JournalledIfVerbose(const char* name, Call&& call) {
  return AreEnquiriesJournalled() ? Journalled(name, call) : call();
}

// Writes Ok or Failure, and tells which.
inline bool Report(GYX_error error, ResultType* result) {
  Set(result, error ? ResultTypeFailure : ResultTypeOk);
  return !error;
}

// Writes Failure or nothing.
inline bool ReportFailure(GYX_error error, ResultType* result) {
  if (error) Set(result, ResultTypeFailure);
  return !error;
}

// The frame of a checked wrapper.
template <typename Call>
bool Checked(bool inputIsGood, ResultType* result, Call&& call) {
  if (inputIsGood) return Report(call(), result);
  Set(result, ResultTypeBadInput);
  return false;
}

// A checked wrapper of a call that asks an item for one value.
template <typename T>
T CheckedValue(GYX_error (*ask)(Tag, const GYX_options_s&, T*), int version, Tag item,
               ResultType* result, std::type_identity_t<T> neutral = {}) {
  T value = neutral;
  const auto call = [&] { return ask(item, OptionsFor(version), &value); };
  return Checked(item != kNullTag, result, call) ? value : neutral;
}

// ---- Asking the kernel ----

// The analytic geometry of a face, an edge or a geometry. Values that its class lacks stay unset.
struct Shape {
  explicit Shape(Tag entity);

  bool IsPlane() const { return type == EntityClass::kPlane; }
  bool IsCylinder() const { return type == EntityClass::kCylinder; }
  bool IsLine() const { return type == EntityClass::kLine; }

  EntityClass type = EntityClass::kNone;
  Vec position;
  Dir axis;
  double radius = 0.0;
  double halfAngle = 0.0;
  double minorRadius = 0.0;
};

EntityClass GeometryClassOf(Tag entity);
Tags FacesOfEdge(Tag edge);
Tags EdgesOfFace(Tag face);
Tags VerticesOfFace(Tag face);
Tags NeighboursOfFace(Tag face);

// The faces that are next to one of `faces` and to one of `otherFaces`, in tag order, with repeats.
Tags CommonNeighbours(const Tags& faces, const Tags& otherFaces);

}  // namespace ZELMOUNIT017::wrapping
