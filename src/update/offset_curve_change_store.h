#pragma once

// Where the update finds the change of a curve when it remakes an offset curve from its base.
// The virtual-geometry step keys its changes by the curves themselves; the face changer's swept
// profiles key them by the faces swept from profile edges. A store hides the difference.

#include <set>

#include "foundation/tag.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

class ProfileMappingData;

class GLRChangeStoreForOffsetCurves {
 public:
  virtual ~GLRChangeStoreForOffsetCurves() = default;
  // The change of the entity, or null when the store has none.
  virtual const GeometryChangeForUpdate* GetChange(Tag entity) const = 0;
};

// Changes keyed by the faces swept from profile edges: the change of a profile edge is that of
// its swept face.
class GLRChangeStoreForSweptOffsetCurves : public GLRChangeStoreForOffsetCurves {
 public:
  // Neither is owned; both must outlive the store.
  GLRChangeStoreForSweptOffsetCurves(const GeometryChanges* changes,
                                     const ProfileMappingData* mapping)
      : changes_(changes), mapping_(mapping) {}
  const GeometryChangeForUpdate* GetChange(Tag entity) const override;

 private:
  const GeometryChanges* changes_;
  const ProfileMappingData* mapping_;
};

// Changes keyed by the curves themselves. Once a curve has been handled it is registered as
// processed and its change is no longer answered, so that an offset curve made later is built
// from the base's new geometry rather than from its change.
class GLRChangeStoreForVirtualOffsetCurves : public GLRChangeStoreForOffsetCurves {
 public:
  explicit GLRChangeStoreForVirtualOffsetCurves(const GeometryChanges* changes)
      : changes_(changes) {}
  const GeometryChangeForUpdate* GetChange(Tag entity) const override;
  void RegisterProcessed(Tag entity) { processed_.insert(entity); }

 private:
  const GeometryChanges* changes_;
  std::set<Tag> processed_;
};

}  // namespace ZELMOUNIT017
