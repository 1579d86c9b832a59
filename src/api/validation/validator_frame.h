#pragma once

// What every check of input does first, and the tests that many of them share.
//
//   void Implementation::ValidateCircleData(const Interface& interface, const CircleData& circle,
//                                           ResultType& result) {
//     ValidatorFrame frame(interface, result);
//     if (!frame) return;
//     ...
//     frame.Check(radius >= -kLinearTolerance, ResultTypeValueOutOfRange);
//   }
//
// A check finds its interaction before it reads any input, and answers ResultTypeBadInput without
// one. It changes nothing, opens no tracking scope and takes no mark. Checks stop at the first
// failure, so `Check` answers whether the input still passes.

#include <set>
#include <source_location>
#include <vector>

#include "api/implementation.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"
#include "zelmo/interface.h"

class SLBUtils;

namespace ZELMOUNIT017 {

using ZELMO::Interface;

// How a check treats the result before its first test.
enum class ResultStart {
  kWriteOk,  // It writes 0 once the interaction is found.
  kKeep,     // It writes only failures, and relies on the caller's 0.
};

class ValidatorFrame {
 public:
  ValidatorFrame(const Interface& interface, ResultType& result,
                 ResultStart start = ResultStart::kWriteOk,
                 std::source_location where = std::source_location::current());
  // As an entry point's frame does, notes for the check's source file whether the host asked for
  // assertion dialogs to be suppressed.
  ~ValidatorFrame();
  ValidatorFrame(const ValidatorFrame&) = delete;
  ValidatorFrame& operator=(const ValidatorFrame&) = delete;

  explicit operator bool() const { return interaction_ != nullptr; }
  Interaction& operator*() const { return *interaction_; }
  Interaction* operator->() const { return interaction_; }
  const SLBUtils& Utils() const;

  // The version of the call, and the one the interaction was made with. Queries that depend on
  // the toolkit's behaviour take one of them, as each check says.
  int CallVersion() const { return interface_.GetVersion(); }
  int OwnVersion() const;
  // The tag by which the API names the interaction.
  int InterfaceTag() const { return interface_.GetTag(); }
  const Interface& GetInterface() const { return interface_; }

  bool Passed() const { return result_ == ResultTypeOk; }
  // Writes the code unless the test holds; answers whether it held.
  bool Check(bool holds, ResultType failure);
  // Takes over a code that a delegated check answered; answers whether it is 0.
  bool Take(ResultType answer);
  ResultType& Result() const { return result_; }

  // ---- Objects of the interaction. Tag 0 names none. ----

  TaggedEntity* FindObject(Tag tag) const;
  // Null unless the object has that type.
  TaggedEntity* FindObject(Tag tag, ObjectType type) const;
  template <typename T>
  T* Find(Tag tag) const {
    return dynamic_cast<T*>(FindObject(tag));
  }

 private:
  const Interface& interface_;
  ResultType& result_;
  Interaction* interaction_;
  const char* sourceFile_;
};

// A body that can become raw material for a new part, profile or sketch: its own parent, bare, and
// in none yet.
bool IsUsableBareBody(Interaction& interaction, const ZELMOBody& body);

// Whether the vector has a length to divide by. One so short that its length works out as 0 has
// none: making it a direction would answer +z, not the way it points.
inline bool HasLength(const Vec& vector) { return vector.Length() != 0.0; }

// Within [0, 1], the ends widened by the linear tolerance.
bool IsInClosedUnitInterval(double value);

// The kernel entity that an object names: a reference's entity, else the null tag.
Tag EntityOfObject(const TaggedEntity* object);

// Whether the interaction may use the partitions of the entities: each partition once, in the
// order met. ResultTypeFailure for an entity without a partition.
ResultType CheckPartitionsUsage(const ValidatorFrame& frame, const std::vector<Tag>& entities);

}  // namespace ZELMOUNIT017
