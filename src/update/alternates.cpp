/*
 * Asks the application, through the callbacks held in ZELMO::StaticData, which bodies or entities
 * stand in for given ones. AlternateOf uses the body callback and the other queries the entity
 * callback, with a class token for what is asked about. The two swap functions build on these
 * queries and rewrite the caller's list in place.
 */
#include "update/alternates.h"

#include "kernel/slb_utils.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

using ZELMO::StaticData;

ZELMOBody AlternateOf(const ZELMOBody& body) {
  Tag alternate = kNullTag;
  if (const auto callback = StaticData::GetGetAlternateBodyCallback()) {
    callback(body.GetTag(), alternate);
  }
  // An answer equal to the body itself counts as none, so SwapBodiesToAlternates leaves such a
  // body alone.
  return alternate == body.GetTag() ? ZELMOBody() : ZELMOBody(alternate);
}

std::vector<Tag> AlternatesOfFace(Tag face) {
  ZELMO::Array<int> alternates;
  StaticData::GetAlternateEntities(face, SLB_CLASS_face, alternates);
  return alternates.AsVector();
}

std::vector<Tag> AlternatesOfFeature(Tag feature) {
  ZELMO::Array<int> alternates;
  StaticData::GetAlternateEntities(feature, SLB_CLASS_group, alternates);
  return alternates.AsVector();
}

std::vector<Tag> AlternatesOf(Tag entity) {
  if (!StaticData::GetGetAlternateEntitiesCallback()) return {};
  ZELMO::Array<int> alternates;
  StaticData::GetAlternateEntities(entity, SLBUtils().GetClassToken(entity), alternates);
  return alternates.AsVector();
}

Tag SingleAlternateOf(Tag entity) {
  const std::vector<Tag> alternates = AlternatesOf(entity);
  return alternates.size() == 1 && alternates.front() != entity ? alternates.front() : kNullTag;
}

void SwapBodiesToAlternates(std::vector<ZELMOBody>& bodies) {
  for (ZELMOBody& body : bodies) {
    if (const ZELMOBody alternate = AlternateOf(body); alternate.IsNotNull()) body = alternate;
  }
}

void SwapFacesToAlternates(std::vector<Tag>& faces) {
  // Without this return a missing callback would empty the list, because faces without alternates
  // are dropped below.
  if (!StaticData::GetGetAlternateEntitiesCallback()) return;
  std::vector<Tag> swapped;
  for (const Tag face : faces) {
    if (!SLBUtils().IsEntity(face)) continue;
    // One face can bring in several, so the list may grow as well as shrink.
    for (const Tag alternate : AlternatesOfFace(face)) swapped.push_back(alternate);
  }
  faces = std::move(swapped);
}

}  // namespace ZELMOUNIT017
