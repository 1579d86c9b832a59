#pragma once

#include "foundation/tag.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

// Whether geometric finding looks at a feature's topology. Stored as these numbers.
enum class FeatureFindInclusion : int { kAsOptionsSay = 0, kInclude = 1, kExclude = 2 };

// The properties of a procedural feature, which live in a kernel attribute on the feature so that
// they travel with the part. The record reads them when it is made, and each setter writes through.
// A feature without the attribute has the defaults.
class FeaturePropertiesAttribData {
 public:
  // Reads a feature's attribute. A feature that has several loses them all.
  // `interfaceVersion` is the interaction's API version.
  FeaturePropertiesAttribData(Tag definition, int interfaceVersion, Tag feature);
  // Reads a given attribute; the record is empty when that is of another definition.
  static FeaturePropertiesAttribData FromAttribute(int interfaceVersion, Tag definition,
                                                   Tag attribute);

  // Which of the values the attribute holds, 1 to 3; 0 when there is none.
  int GetVersion() const { return version_; }
  // Keeps the faces of a rigid feature from being cut out during a change.
  bool GetFirstFlag() const { return firstFlag_; }
  FeatureFindInclusion GetFindInclusion() const { return findInclusion_; }
  // The feature is one copy of a feature that is stored on several bodies.
  bool GetThirdFlag() const { return thirdFlag_; }

  // Each makes the attribute if it is needed, and raises its version only as far as the value
  // requires. False when the kernel or the toolkit refuses.
  bool SetFirstFlag(bool value);
  bool SetFindInclusion(FeatureFindInclusion value);
  bool SetThirdFlag(bool value);

  bool CompareReadWriteData(const FeaturePropertiesAttribData& other, bool compareVersion) const;

 private:
  FeaturePropertiesAttribData(Tag definition, int interfaceVersion)
      : definition_(definition), interfaceVersion_(interfaceVersion) {}

  void FindExistingAttribute();
  void Read();
  bool CreateAttribute();
  bool Write(int neededVersion);
  bool WriteIntegers() const;
  bool WriteVersion(int version);

  Tag definition_;
  int interfaceVersion_;
  Tag owner_ = kNullTag;
  Tag attribute_ = kNullTag;
  int version_ = 0;
  bool firstFlag_ = false;
  FeatureFindInclusion findInclusion_ = FeatureFindInclusion::kAsOptionsSay;
  bool thirdFlag_ = false;
};

void MakeFeaturePropertiesAttDefForm(SLB_ATTDEF_sf_s& form);
const char* GetFeaturePropertiesAttDefName();
// The field that holds the three values, in the order of the getters above.
const char* GetFeaturePropertiesIntegerFieldName();

}  // namespace ZELMOUNIT017
