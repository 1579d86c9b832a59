#pragma once

// The frame of the objects that hold the settings of one kind of modelling operation or find. The
// application makes one, fills it and names it by its tag; it rolls back with its interaction and
// is stored in snapshots. It holds nothing of a running operation.
//
//   struct ThingFields {
//     bool careful = true;
//   };
//
//   class ThingOptions final : public OptionObject<ThingOptions, ThingFields, ObjectTypeThing> {
//    public:
//     using OptionObject::OptionObject;
//     static const Table& GetSettingTable();  // See options/setting_table.h.
//
//     bool GetCareful() const { return fields_.careful; }
//     void SetCareful(bool careful) { Modify().careful = careful; }
//   };
//
// Make one with `new`, giving its interaction, and end it with Destroy. With a null interaction it
// is detached, and may live on the stack. Setters store what they are given unless they say
// otherwise; the drivers judge it.

#include <type_traits>
#include <vector>

#include "foundation/undoable.h"
#include "options/setting_table.h"

namespace ZELMOUNIT017 {

// What of the frame does not depend on the class.
class OptionObjectBase : public SerializableObject {
 public:
  int Compare(TaggedEntity* other, CompareMode mode) override;
  // In an element of its own. False when a reader finds none.
  bool DoIO(SnapshotXMLIO& io) override;

 protected:
  OptionObjectBase(Interaction* interaction, ObjectType objectType)
      : SerializableObject(interaction, objectType) {}

  // The name of the object type without its prefix.
  static const char* ElementNameOf(ObjectType objectType);

  // Puts the entities' partitions under rollback and counts their bodies as seen.
  void ProcessInput(const std::vector<Tag>& entities);
  // Has the interaction call UpdateAfterModelChange from now on.
  void WatchModelChanges();

 private:
  virtual const char* GetElementName() const = 0;
  virtual bool DoSettingsIO(SnapshotXMLIO& io) = 0;
  virtual int CompareSettings(const TaggedEntity& other, CompareMode mode) const = 0;
};

// A class without settings gives NoFields, and needs no table.
template <typename Self, typename Settings, ObjectType kType>
class OptionObject : public Undoable<Self, Settings, OptionObjectBase> {
 public:
  using Fields = Settings;
  using Table = SettingTable<Fields>;
  using CompareMode = TaggedEntity::CompareMode;

  static constexpr ObjectType kObjectType = kType;

  explicit OptionObject(Interaction* interaction)
      : Undoable<Self, Settings, OptionObjectBase>(interaction, kType) {
    this->NotifyCreated();
  }

  static const char* GetXMLElementName() { return OptionObjectBase::ElementNameOf(kType); }

  // Reads the next element of the class. Null when there is none, or it cannot be read.
  static Self* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
    Self* options = new Self(interaction);
    if (options->DoIO(io)) return options;
    options->Destroy();
    return nullptr;
  }

  // Copies every setting, and nothing else. The target's interaction is not told.
  void CopyTo(Self& target) const { target.fields_ = this->fields_; }

 protected:
  // Neither writes nor reports a value that is there already.
  template <typename T>
  void Change(T Fields::*field, const std::type_identity_t<T>& value) {
    if (this->fields_.*field != value) this->Modify().*field = value;
  }

  // Stores entities, and makes them inputs of the interaction.
  void SetInput(std::vector<Tag> Fields::*field, const std::vector<Tag>& entities) {
    this->Modify().*field = entities;
    this->ProcessInput(entities);
  }

 private:
  static constexpr bool kHasSettings = !std::is_same_v<Fields, NoFields>;

  const char* GetElementName() const final { return Self::GetXMLElementName(); }

  bool DoSettingsIO([[maybe_unused]] SnapshotXMLIO& io) final {
    if constexpr (kHasSettings) {
      return Self::GetSettingTable().DoIO(io, this->fields_, this->GetInteraction());
    }
    return true;
  }

  int CompareSettings(const TaggedEntity& other, [[maybe_unused]] CompareMode mode) const final {
    const auto* same = dynamic_cast<const OptionObject*>(&other);
    if constexpr (kHasSettings) {
      if (same) return Self::GetSettingTable().Compare(this->fields_, same->fields_, mode);
    }
    return same ? 0 : 1;
  }
};

}  // namespace ZELMOUNIT017
