// A feature is an item that holds its members under their labels and its unders under negative
// numbers. Its integers are a few settings and then a table of the labels that it should have.

#include "stored/features.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "gyx/features.h"
#include "stored/items.h"

namespace gyx {
namespace {

// Positions in the item's integers, followed from kFirstLabelRow on by pairs of label and flags.
// For example, 7, 2, 3, 0, 0, 1, 1, 2, 3 holds five settings, then label 1 with flags 1 and label
// 2 with flags 3, expected and merged. A new position must go before kFirstLabelRow, and would
// shift the table in features already stored.
enum FeatureInt { kIdentifier, kType, kCanonical, kCanonicalUnders, kDormant, kFirstLabelRow };

// What is known of one label, whether or not it has a member at present.
enum LabelFlag {
  kExpected = 1,  // It was given a member, and was not removed by request.
  kMerged = 2,    // A member was merged with a face outside the feature.
  kRemainsVariational = 4,
};

// Its own inverse.
int UnderCode(int label) { return -1 - label; }

Tags EntitiesOf(const std::vector<GroupMember>& members) {
  Tags entities;
  for (const GroupMember& member : members) entities.push_back(member.entity);
  return entities;
}

std::vector<int> LabelsOf(const std::vector<GroupMember>& members) {
  std::vector<int> labels;
  for (const GroupMember& member : members) labels.push_back(member.label);
  return labels;
}

// Label 0 marks a member without a label, so it is not counted: 1, 1, 0, 2 gives two labels.
std::set<int> DistinctLabels(const std::vector<GroupMember>& members) {
  std::set<int> labels;
  for (const GroupMember& member : members) labels.insert(member.label);
  labels.erase(0);
  return labels;
}

// Tells whether there was one.
bool Erase(std::vector<GroupMember>& members, Tag entity) {
  return std::erase_if(members, [&](const GroupMember& m) { return m.entity == entity; }) > 0;
}

// A working copy of a stored feature, with members and unders apart and the label table as a map.
// Changes to these reach the model only through Store, so an edit that fails before then leaves
// the feature as it was. Until then item.members still shows the state that was loaded.
struct Feature {
  explicit Feature(Item stored) : item(std::move(stored)) {
    for (const GroupMember& member : item.members) {
      if (member.label >= 0) {
        members.push_back(member);
      } else {
        // Stored codes begin at -1, so an under with label 0 is distinct from a member with label
        // 0: labels 0 and 2 are stored as -1 and -3.
        unders.push_back({member.entity, UnderCode(member.label)});
      }
    }
    // A feature that is just being made has only four integers and so no rows.
    for (std::size_t row = kFirstLabelRow; row + 1 < item.ints.size(); row += 2) {
      flags[item.ints[row]] = item.ints[row + 1];
    }
  }
  explicit Feature(Tag tag) : Feature(GetItem(tag, ItemKind::kFeature)) {}

  void Store(Editor& editor) {
    item.members = members;
    for (const GroupMember& under : unders) {
      item.members.push_back({under.entity, UnderCode(under.label)});
    }
    // This cuts off the old table before the new one is written. For a new feature it adds the
    // dormant setting as 0.
    item.ints.resize(kFirstLabelRow);
    for (const auto& [label, labelFlags] : flags) {
      // A label with no flags left loses its row.
      if (labelFlags) item.ints.insert(item.ints.end(), {label, labelFlags});
    }
    StoreItem(editor, item);
  }

  GYX_variational StateOf(int label) const {
    // A label without a row is in the ordinary state; looking it up this way adds none.
    const auto row = flags.find(label);
    const bool remains = row != flags.end() && (row->second & kRemainsVariational);
    return remains ? GYX_variational_remain_c : GYX_variational_no_c;
  }

  Item item;
  std::vector<GroupMember> members;
  std::vector<GroupMember> unders;
  std::map<int, int> flags;
};

// Appends to the members or to the unders. An entity cannot be both.
void Append(std::vector<GroupMember>& list, const std::vector<GroupMember>& otherList,
            SLB_tags entities, std::span<const int> labels, Tag body, int canonicalCount) {
  Require(entities.size() == labels.size(), GYX_ERROR_bad_count_c);
  const Tags otherEntities = EntitiesOf(otherList);
  // The other list is searched as a set, so long lists do not make this quadratic.
  const std::set<Tag> others(otherEntities.begin(), otherEntities.end());
  for (std::size_t i = 0; i < entities.size(); ++i) {
    RequireA(entities[i], SLB_CLASS_topol);
    Require(BodyOf(entities[i]) == body, GYX_ERROR_wrong_body_c);
    Require(labels[i] >= 0, GYX_ERROR_bad_label_c);
    Require(!others.contains(entities[i]), GYX_ERROR_conflict_c);
    list.push_back({entities[i], labels[i]});
  }
  // Checking the whole list also catches an entity that was in the feature already, not just one
  // given twice in this call.
  RequireNoRepeats(EntitiesOf(list), GYX_ERROR_duplicate_member_c);
  // Labels already present count with the new ones. With a canonical count of 2, the labels 1, 2,
  // 2, 0 pass, and a later label 3 fails.
  Require(std::ssize(DistinctLabels(list)) <= canonicalCount, GYX_ERROR_too_many_labels_c);
}

void AddMembers(Feature& feature, Tag body, SLB_tags topols, std::span<const int> labels) {
  const int canonicalCount = feature.item.Int(kCanonical);
  // A feature with a canonical count of 0 can hold unders only.
  Require(topols.empty() || canonicalCount > 0, GYX_ERROR_not_canonical_c);
  Append(feature.members, feature.unders, topols, labels, body, canonicalCount);
  for (int label : labels) {
    // A fresh member makes its label whole again, while its variational setting stays: flags 6
    // become 5.
    if (label != 0) feature.flags[label] = (feature.flags[label] & ~kMerged) | kExpected;
  }
}

// The canonical count of unders is the application's own reckoning, and is not enforced when 0.
void AddUnders(Feature& feature, Tag body, SLB_tags unders, std::span<const int> labels) {
  // The count is read from the item, so a caller that changes it must do so before adding unders.
  const int canonicalCount = feature.item.Int(kCanonicalUnders);
  Require(canonicalCount >= 0, GYX_ERROR_bad_value_c);
  Append(feature.unders, feature.members, unders, labels, body,
         canonicalCount > 0 ? canonicalCount : std::numeric_limits<int>::max());
}

void SetVariationalLabels(Feature& feature, const GYX_TOPOL_make_feat_o_s& options) {
  Require(options.variational_labels.size() == options.variational_types.size(),
          GYX_ERROR_bad_count_c);
  // Labels are looked up among the members, so these must have been added before. Label 0 is
  // refused, as it is never among the distinct ones.
  const std::set<int> labels = DistinctLabels(feature.members);
  for (std::size_t i = 0; i < options.variational_labels.size(); ++i) {
    const int label = options.variational_labels[i];
    Require(labels.contains(label), GYX_ERROR_bad_label_c);
    // Other types are accepted but leave no trace, since StateOf answers the ordinary state
    // without the flag.
    if (options.variational_types[i] == GYX_variational_remain_c) {
      feature.flags[label] |= kRemainsVariational;
    }
  }
}

void RequireEdgesOf(SLB_tags edges, SLB_tags topols) {
  for (Tag edge : edges) {
    RequireA(edge, SLB_CLASS_edge);
    const Tags faces = FacesOf(edge);
    // An edge qualifies when at least one of its faces is in the list; a list without faces
    // therefore admits no edge.
    Require(std::ranges::find_first_of(faces, topols) != faces.end(), GYX_ERROR_bad_boundary_c);
  }
}

// The features in which the entity is a member, or else those in which it is an under.
Tags FeaturesHolding(Tag entity, bool asMember) {
  RequireA(entity, SLB_CLASS_topol);
  Tags features;
  for (const Item& item : ItemsOn(entity, ItemKind::kFeature)) {
    // ItemsOn gave items that hold the entity, so there is a label to read. Its sign tells
    // members, at 0 and above, from unders.
    if ((*item.LabelOf(entity) >= 0) == asMember) features.push_back(item.tag);
  }
  return features;
}

int Setting(Tag feature, FeatureInt index) {
  return GetItem(feature, ItemKind::kFeature).Int(index);
}

void ChangeSetting(Editor& editor, Tag feature, FeatureInt index, int value) {
  Item item = GetItem(feature, ItemKind::kFeature);
  // Only the one setting is changed; members and the label table go back as they were read.
  item.SetInt(index, value);
  StoreItem(editor, item);
}

void Absorb(Editor& editor, Feature keeper, const Feature& other) {
  for (const GroupMember& member : other.members) {
    // An entity that the keeper already holds, as member or as under, keeps its place and label
    // there.
    if (!keeper.item.LabelOf(member.entity)) keeper.members.push_back(member);
  }
  for (const GroupMember& under : other.unders) {
    if (!keeper.item.LabelOf(under.entity)) keeper.unders.push_back(under);
  }
  // Flags are united, so a label that was merged or expected in either part remains so.
  for (const auto& [label, flags] : other.flags) keeper.flags[label] |= flags;
  DeleteItem(editor, other.item.tag);
  keeper.Store(editor);
}

}  // namespace

void NoteFaceMerge(Editor& editor, Tag face, Tag otherFace) {
  // Each face is taken in turn as the one inside a feature, with the other as its possible
  // outsider.
  for (const auto& [inside, outside] : {std::pair(face, otherFace), std::pair(otherFace, face)}) {
    for (Tag tag : FeaturesHolding(inside, /*asMember=*/true)) {
      Feature feature(tag);
      // A merge of two members of the same feature leaves no mark. An under has a negative label
      // and so counts as outside, as does a face that the feature does not hold.
      if (feature.item.LabelOf(outside).value_or(-1) >= 0) continue;
      feature.flags[*feature.item.LabelOf(inside)] |= kMerged;
      feature.Store(editor);
    }
  }
}

void ReuniteFeatures(Editor& editor, Tag body) {
  std::map<std::tuple<int, int, int>, Tag> keepers;
  for (const Item& item : ItemsIn(body, ItemKind::kFeature)) {
    // Features with identifier 0 are never joined, since nothing would tell unrelated ones apart.
    if (item.Int(kIdentifier) == 0) continue;
    // The first feature with a given identifier, type and canonical count becomes the keeper; one
    // that differs in any of the three stays separate.
    const auto [keeper, isFirst] = keepers.try_emplace(
        {item.Int(kIdentifier), item.Int(kType), item.Int(kCanonical)}, item.tag);
    // The keeper is read again by its tag each time, because an earlier round has stored it
    // enlarged. Of three parts A, B, C, first B goes into A, then C into the result.
    if (!isFirst) Absorb(editor, Feature(keeper->second), Feature(item));
  }
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_TOPOL_make_feat(SLB_tags topols, std::span<const int> labels, int nCanonical,
                              int identifier, const GYX_TOPOL_make_feat_o_s& options,
                              SLB_tag* feat) {
  return Change(topols, [&](Editor& editor) {
    Require(!topols.empty() || !options.unders.empty(), GYX_ERROR_empty_list_c);
    Require(nCanonical >= 0, GYX_ERROR_bad_value_c);
    RequireToken(options.type, GYX_feat_unknown_c, GYX_feat_complex_c);
    // The first entity settles the body, and Append holds all the others to it.
    const Tag body = BodyOf(topols.empty() ? options.unders.front() : topols.front());

    Feature feature(
        Item{.kind = ItemKind::kFeature,
             .ints = {identifier, options.type, nCanonical, options.n_canonical_unders}});
    // Members go in first: unders are checked against them for conflicts, and variational labels
    // must belong to them.
    AddMembers(feature, body, topols, labels);
    AddUnders(feature, body, options.unders, options.under_labels);
    SetVariationalLabels(feature, options);
    feature.Store(editor);
    Answer(feat, feature.item.tag);
  });
}

GYX_error GYX_FEAT_delete(SLB_tag feat) {
  // Reading the tag as a feature comes before the deletion, so DeleteItem is given the tag of what
  // GetItem returned for that kind.
  return Change(feat, [&](Editor& editor) { DeleteItem(editor, Feature(feat).item.tag); });
}

// ---- Finding features ----

GYX_error GYX_PART_find_feats(SLB_tag body, int identifier, int* count, SLB_tag** feats) {
  return Ask(body, [&] {
    RequireA(body, SLB_CLASS_body);
    HandOut(WithIdentifier(ItemsInFamily(body, ItemKind::kFeature), identifier), count, feats);
  });
}

GYX_error GYX_TOPOL_ask_feats(SLB_tag topol, int* count, SLB_tag** feats) {
  return Ask(topol, [&] { HandOut(FeaturesHolding(topol, /*asMember=*/true), count, feats); });
}

GYX_error GYX_ENTITY_ask_dependent_feats(SLB_tag entity, int* count, SLB_tag** feats) {
  return Ask(entity, [&] { HandOut(FeaturesHolding(entity, /*asMember=*/false), count, feats); });
}

// ---- Enquiries ----

GYX_error GYX_FEAT_ask_type(SLB_tag feat, const GYX_options_s&, GYX_feat_type* type) {
  return Ask(feat, [&] { Answer(type, static_cast<GYX_feat_type>(Setting(feat, kType))); });
}

GYX_error GYX_FEAT_ask_identifier(SLB_tag feat, int* identifier) {
  return Ask(feat, [&] { Answer(identifier, Setting(feat, kIdentifier)); });
}

GYX_error GYX_FEAT_ask_n_canonical(SLB_tag feat, const GYX_options_s&, int* nCanonical,
                                   int* nCanonicalUnders) {
  return Ask(feat, [&] {
    Answer(nCanonical, Setting(feat, kCanonical));
    Answer(nCanonicalUnders, Setting(feat, kCanonicalUnders));
  });
}

GYX_error GYX_FEAT_ask_topols(SLB_tag feat, int* count, SLB_tag** topols, int** labels) {
  return Ask(feat, [&] {
    const Feature feature(feat);
    HandOut(EntitiesOf(feature.members), count, topols);
    HandOut(LabelsOf(feature.members), count, labels);
  });
}

GYX_error GYX_FEAT_ask_unders(SLB_tag feat, int* count, SLB_tag** unders, int** labels) {
  return Ask(feat, [&] {
    const Feature feature(feat);
    HandOut(EntitiesOf(feature.unders), count, unders);
    HandOut(LabelsOf(feature.unders), count, labels);
  });
}

GYX_error GYX_FEAT_ask_topols_2(SLB_tag feat, const GYX_FEAT_ask_topols_2_o_s& options, int* count,
                                SLB_tag** topols, int** labels, GYX_variational** states) {
  return Ask(feat, [&] {
    const Feature feature(feat);
    const auto handOutIf = [](bool wanted, const auto& values, auto** array) {
      // A caller may leave out an array by passing no pointer, or decline it by option, in which
      // case the pointer is set to null. The count is answered either way.
      if (array) *array = wanted ? CopyArray(values) : nullptr;
    };
    std::vector<GYX_variational> found;
    for (const GroupMember& member : feature.members)
      found.push_back(feature.StateOf(member.label));
    handOutIf(options.want_topols, EntitiesOf(feature.members), topols);
    handOutIf(options.want_labels, LabelsOf(feature.members), labels);
    handOutIf(options.want_states, found, states);
    Answer(count, static_cast<int>(found.size()));
  });
}

GYX_error GYX_TOPOL_ask_variational(SLB_tag topol, SLB_tag feat, const GYX_options_s&,
                                    GYX_variational* state) {
  return Ask(topol, [&] {
    const Feature feature(feat);
    // Unders and entities outside the feature both end below 0 and are refused. The state belongs
    // to the label, so all members with that label share it.
    const int label = feature.item.LabelOf(topol).value_or(-1);
    Require(label >= 0, GYX_ERROR_not_a_member_c);
    Answer(state, feature.StateOf(label));
  });
}

GYX_error GYX_FEAT_is_complete(SLB_tag feat, bool* complete) {
  return Ask(feat, [&] {
    const Feature feature(feat);
    // Only the number of labels is compared, not their values. With a canonical count of 3, labels
    // 1, 2, 5 are complete and 1, 1, 2 are not; with 0 and no labelled members, the feature is
    // complete.
    Answer(complete, std::ssize(DistinctLabels(feature.members)) == feature.item.Int(kCanonical));
  });
}

GYX_error GYX_FEAT_is_pristine(SLB_tag feat, bool* pristine, int* count, int** labels) {
  return Ask(feat, [&] {
    const Feature feature(feat);
    const std::set<int> present = DistinctLabels(feature.members);
    std::vector<int> altered;
    for (const auto& [label, flags] : feature.flags) {
      // A label is altered when its last member went without a request, or when one was merged
      // outward. With flags 1 for labels 1 and 4, flags 3 for label 2, and members left only under
      // 1 and 2, the answer is 2 and 4, in ascending order.
      const bool isLost = (flags & kExpected) && !present.contains(label);
      if (isLost || (flags & kMerged)) altered.push_back(label);
    }
    Answer(pristine, altered.empty());
    HandOut(altered, count, labels);
  });
}

GYX_error GYX_FEAT_is_dormant(SLB_tag feat, bool* dormant) {
  return Ask(feat, [&] { Answer(dormant, Setting(feat, kDormant) != 0); });
}

// ---- Edits ----

GYX_error GYX_FEAT_set_dormant(SLB_tag feat, bool dormant) {
  return Change(feat, [&](Editor& editor) { ChangeSetting(editor, feat, kDormant, dormant); });
}

GYX_error GYX_FEAT_set_identifier(SLB_tag feat, int identifier, const GYX_options_s&) {
  return Change(feat,
                [&](Editor& editor) { ChangeSetting(editor, feat, kIdentifier, identifier); });
}

GYX_error GYX_FEAT_remove_topols(SLB_tag feat, SLB_tags topols,
                                 const GYX_FEAT_remove_topols_o_s& options) {
  return Change(feat, [&](Editor& editor) {
    Feature feature(feat);
    Require(!topols.empty(), GYX_ERROR_empty_list_c);
    RequireNoRepeats(topols, GYX_ERROR_duplicate_member_c);
    RequireEdgesOf(options.edges, topols);

    const std::set<int> before = DistinctLabels(feature.members);
    // Every topol must be a member, whereas the edges below may be absent, as they only go along
    // with their faces.
    for (Tag topol : topols) Require(Erase(feature.members, topol), GYX_ERROR_not_a_member_c);
    for (Tag edge : options.edges) Erase(feature.members, edge);
    const std::set<int> after = DistinctLabels(feature.members);
    for (int label : before) {
      // A label emptied on request is no longer expected or merged, so GYX_FEAT_is_pristine does
      // not report it; flags 7 become 4. If another member still has the label, its flags are
      // untouched.
      if (!after.contains(label)) feature.flags[label] &= kRemainsVariational;
    }
    feature.Store(editor);
  });
}

GYX_error GYX_FEAT_restore_topols(SLB_tag feat, SLB_tags topols, std::span<const int> labels,
                                  const GYX_FEAT_restore_topols_o_s& options) {
  return Change(feat, [&](Editor& editor) {
    Feature feature(feat);
    // A topol that is still a member is refused as a duplicate, so only what has left the feature
    // can be restored.
    AddMembers(feature, BodyOf(feat), topols, labels);
    RequireEdgesOf(options.edges, topols);
    for (Tag edge : options.edges) {
      // Edges already present, perhaps through the list of topols with a label of their own, are
      // skipped, as Append would refuse them. The others enter with label 0, which changes no
      // flags and counts towards no limit.
      if (!std::ranges::count(feature.members, edge, &GroupMember::entity)) {
        AddMembers(feature, BodyOf(feat), {&edge, 1}, std::array{0});
      }
    }
    feature.Store(editor);
  });
}

GYX_error GYX_FEAT_set_unders(SLB_tag feat, int nCanonicalUnders,
                              const GYX_FEAT_set_unders_o_s& options) {
  return Change(feat, [&](Editor& editor) {
    Feature feature(feat);
    RequireNoRepeats(options.delete_unders, GYX_ERROR_duplicate_member_c);
    for (int label : options.delete_labels) {
      // Labels are checked before anything is erased, so a label is accepted even when its only
      // under is also named for deletion.
      Require(std::ranges::count(feature.unders, label, &GroupMember::label),
              GYX_ERROR_bad_label_c);
    }
    for (Tag under : options.delete_unders) {
      Require(Erase(feature.unders, under), GYX_ERROR_not_a_member_c);
    }
    std::erase_if(feature.unders, [&](const GroupMember& under) {
      return std::ranges::count(options.delete_labels, under.label) > 0;
    });
    // The new count must be in place before AddUnders reads it. It applies to the unders that stay
    // as well, even when none are added: with labels 1, 2, 3 left, a count of 2 fails, while 0
    // lifts the limit. Nothing is stored on failure.
    feature.item.SetInt(kCanonicalUnders, nCanonicalUnders);
    AddUnders(feature, BodyOf(feat), options.new_unders, options.new_labels);
    feature.Store(editor);
  });
}
