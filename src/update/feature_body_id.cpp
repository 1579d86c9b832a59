#include "update/feature_body_id.h"

#include "kernel/zelmo_body.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {

FeatureBodyId::FeatureBodyId(Tag feature, Tag body, int identifier)
    : feature(feature), body(body), identifier(identifier) {
  if (feature == kNullTag) return;
  if (body == kNullTag) this->body = GetOwningBodyTag(feature);
  if (identifier == 0) this->identifier = ToolkitFeatAskIdentifier(feature);
}

}  // namespace ZELMOUNIT017
