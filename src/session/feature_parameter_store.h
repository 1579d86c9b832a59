#pragma once

#include <map>

#include "model/parts/zelmo_part.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

// An interaction's feature parameters, one record for each part.
//
// A record stays at its address for as long as any of its bodies lives. Callers hold on to one
// while they ask further questions, and those may outdate every record.
class FeatureParameterStore {
 public:
  explicit FeatureParameterStore(Interaction& interaction) : interaction_(interaction) {}

  // `modelIsSteady` says that the model cannot have changed since the last Outdate. Without that
  // promise the record is built afresh.
  FeatureMultipleBodyParameters& Get(const ZELMOBody& body, bool modelIsSteady);
  void Outdate() { ++generation_; }
  void DropRecordsOfDeadBodies();

 private:
  struct Record {
    FeatureMultipleBodyParameters parameters;
    long generation;
  };

  Interaction& interaction_;
  std::map<ZELMOPart, Record> records_;
  long generation_ = 0;
};

}  // namespace ZELMOUNIT017
