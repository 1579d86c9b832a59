#pragma once

#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/framework/offset_data.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Object;

enum ConfigureFoundDataType : int {
  ConfigureFoundDataTypeProceduralFeature = 0,
  ConfigureFoundDataTypeRelation = 1,
  ConfigureFoundDataTypeShell = 2,
  ConfigureFoundDataTypeOffset = 3,
  ConfigureFoundDataTypePattern = 4,
  ConfigureFoundDataTypeSectionCluster = 5,
  ConfigureFoundDataTypeVirtualVertex = 6,
  ConfigureFoundDataTypeReblend = 7,
  ConfigureFoundDataTypeTopological = 8,
  ConfigureFoundDataTypeTippingPoint = 9,
  ConfigureFoundDataTypeRPFUnder = 10,
  ConfigureFoundDataTypePlate = 11,
  ConfigureFoundDataTypeRigidThicknessFace = 12,
  ConfigureFoundDataTypeConnector = 13,
  ConfigureFoundDataTypeEquation = 14,
  ConfigureFoundDataTypeCoincidentFeatureUnders = 15,
  ConfigureFoundDataTypeFixedEntity = 16,
  ConfigureFoundDataTypeSymmetricPlates = 17,
  ConfigureFoundDataTypeEquivalenceClass = 18,
  ConfigureFoundDataTypeBodyStar = 19,
  ConfigureFoundDataTypeCoplaxisPlane = 20,
  ConfigureFoundDataTypeCoincidentControl = 21,
  ConfigureFoundDataTypeBodyCoordinateSystem = 22,
  ConfigureFoundDataTypeContourFlangePosition = 23,
  ConfigureFoundDataTypeChamferChain = 24,
  ConfigureFoundDataTypeContourFlangeRigidPlates = 25,
  ConfigureFoundDataTypePatternPosition = 26,
  ConfigureFoundDataTypeHeightLockedBcurve = 27,
  ConfigureFoundDataTypeContourFlangeEdit = 28,
  ConfigureFoundDataTypeScaledEdgeOrVertex = 29,
  ConfigureFoundDataTypeMirror = 30,
  ConfigureFoundDataTypeRigidGroup = 32,
  ConfigureFoundDataTypeGeneralCornerRowConnectorPlane = 33,
  ConfigureFoundDataTypeSlotdog = 34,
  ConfigureFoundDataTypeWrapCut = 35,
  ConfigureFoundDataTypeHealPlanes = 36,
  ConfigureFoundDataTypeCorner = 37,
  ConfigureFoundDataTypeReferenceGeometry = 38,
  ConfigureFoundDataTypeLoop = 39,
  ConfigureFoundDataTypeEntityGeometry = 40,
};

// One fact, other than a rule, that configure hands to the solver. Each type uses a few of the
// values and leaves the rest empty.
class ConfigureFoundData {
 public:
  ConfigureFoundData(ConfigureFoundDataType type, Tag entity, bool added, int level)
      : type_(type), addedToSolver_(added), foundLevel_(level), entity_(entity) {}
  ConfigureFoundData(ConfigureFoundDataType type, Object* object, bool added, int level,
                     Tag callbackFeature)
      : type_(type),
        object_(object),
        addedToSolver_(added),
        foundLevel_(level),
        callbackFeature_(callbackFeature) {}
  ConfigureFoundData(ConfigureFoundDataType type, EquivalenceClass* equivalenceClass,
                     bool headReferenceOnly, bool added, int level);
  ConfigureFoundData(ConfigureFoundDataType type, const OffsetData& offset, bool added, int level,
                     bool isPure)
      : type_(type), offset_(offset), addedToSolver_(added), foundLevel_(level), isPure_(isPure) {}

  ConfigureFoundDataType GetType() const { return type_; }
  Object* GetZELMOObject() const { return object_; }
  const OffsetData& GetOffsetData() const { return offset_; }
  const std::vector<ChamferDataUnit>& GetChamferChainData() const { return chamferChain_; }
  bool WasAddedToSolver() const { return addedToSolver_; }
  int GetFoundLevel() const { return foundLevel_; }
  bool GetIsPure() const { return isPure_; }
  Tag GetEntityTag() const { return entity_; }
  Tag GetCallbackFeature() const { return callbackFeature_; }
  // Of an equivalence class: the solver needs its geometry, but not its members.
  bool IsHeadReferenceOnly() const { return headReferenceOnly_; }

 private:
  ConfigureFoundDataType type_;
  Object* object_ = nullptr;
  OffsetData offset_;
  std::vector<ChamferDataUnit> chamferChain_;
  bool addedToSolver_ = false;
  int foundLevel_ = 0;
  bool isPure_ = false;
  Tag entity_ = kNullTag;
  Tag callbackFeature_ = kNullTag;
  bool headReferenceOnly_ = false;
};

}  // namespace ZELMOUNIT017
