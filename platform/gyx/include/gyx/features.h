#pragma once

// Features: sets of topology that the application made as one thing, and can make again.
//
// Each member has a label, a number by which the application knows it. Labels are positive, or 0
// for none; pieces of a split member share its label. The canonical count says how many different
// labels the whole feature has. The faces on which a feature stands are its unders. They have
// labels and a canonical count of their own. A feature lies in one body, and may have no members.

#include "gyx/types.h"

enum GYX_feat_type : int {
  GYX_feat_unknown_c = 50520,
  GYX_feat_rigid_c = 50521,    // Moves as one piece.
  GYX_feat_complex_c = 50522,  // Is removed and made again when its unders change.
};

// Whether a member may be changed on its own.
enum GYX_variational : int {
  GYX_variational_no_c = 50680,
  GYX_variational_remain_c = 50681,
  GYX_variational_mixed_c = 50682,  // Reserved; counts as no.
};

struct GYX_TOPOL_make_feat_o_s {
  int version = 4;
  int behaviour = 0;
  GYX_tag_list unders;
  std::vector<int> under_labels;  // One for each under.
  int n_canonical_unders = 0;
  GYX_feat_type type = GYX_feat_unknown_c;
  // The members with these labels have the given state; all others have GYX_variational_no_c.
  std::vector<int> variational_labels;
  std::vector<GYX_variational> variational_types;  // One for each of those labels.
};

// `labels` has one for each topology. At least one topology or under must show the body.
GYX_error GYX_TOPOL_make_feat(SLB_tags topols, std::span<const int> labels, int nCanonical,
                              int identifier, const GYX_TOPOL_make_feat_o_s& options,
                              SLB_tag* feat);

// The topology stays.
GYX_error GYX_FEAT_delete(SLB_tag feat);

// ---- Finding features ----

// Those of a body and its construction bodies that have the identifier; 0 for all.
GYX_error GYX_PART_find_feats(SLB_tag body, int identifier, int* count, SLB_tag** feats);

// Those of which the topology is a member.
GYX_error GYX_TOPOL_ask_feats(SLB_tag topol, int* count, SLB_tag** feats);

// Those of which the entity is an under.
GYX_error GYX_ENTITY_ask_dependent_feats(SLB_tag entity, int* count, SLB_tag** feats);

// ---- Enquiries ----

GYX_error GYX_FEAT_ask_type(SLB_tag feat, const GYX_options_s& options, GYX_feat_type* type);
GYX_error GYX_FEAT_ask_identifier(SLB_tag feat, int* identifier);
GYX_error GYX_FEAT_ask_n_canonical(SLB_tag feat, const GYX_options_s& options, int* nCanonical,
                                   int* nCanonicalUnders);
GYX_error GYX_FEAT_ask_topols(SLB_tag feat, int* count, SLB_tag** topols, int** labels);
GYX_error GYX_FEAT_ask_unders(SLB_tag feat, int* count, SLB_tag** unders, int** labels);

struct GYX_FEAT_ask_topols_2_o_s {
  int version = 1;
  int behaviour = 0;
  // An array that is not wanted comes back null.
  bool want_topols = true;
  bool want_labels = true;
  bool want_states = true;
};

GYX_error GYX_FEAT_ask_topols_2(SLB_tag feat, const GYX_FEAT_ask_topols_2_o_s& options, int* count,
                                SLB_tag** topols, int** labels, GYX_variational** states);

GYX_error GYX_TOPOL_ask_variational(SLB_tag topol, SLB_tag feat, const GYX_options_s& options,
                                    GYX_variational* state);

// Whether every canonical label still has a member.
GYX_error GYX_FEAT_is_complete(SLB_tag feat, bool* complete);

// A feature is pristine until modelling deletes the last member with some label, or merges a member
// with a face that is none. Lists the labels to which that happened.
GYX_error GYX_FEAT_is_pristine(SLB_tag feat, bool* pristine, int* count, int** labels);

// A flag that the toolkit only stores: the application is not to make the feature again.
GYX_error GYX_FEAT_is_dormant(SLB_tag feat, bool* dormant);

// ---- Edits ----
// None of these changes the body's topology.

GYX_error GYX_FEAT_set_dormant(SLB_tag feat, bool dormant);
GYX_error GYX_FEAT_set_identifier(SLB_tag feat, int identifier, const GYX_options_s& options);

struct GYX_FEAT_remove_topols_o_s {
  int version = 1;
  int behaviour = 0;
  GYX_tag_list edges;  // Member edges between the removed faces and the rest, which leave too.
};

GYX_error GYX_FEAT_remove_topols(SLB_tag feat, SLB_tags topols,
                                 const GYX_FEAT_remove_topols_o_s& options);

struct GYX_FEAT_restore_topols_o_s {
  int version = 1;
  int behaviour = 0;
  // Edges of the restored faces that are no boundary of the feature. They join it, unlabelled.
  GYX_tag_list edges;
};

// Adds members. Their labels become pristine again.
GYX_error GYX_FEAT_restore_topols(SLB_tag feat, SLB_tags topols, std::span<const int> labels,
                                  const GYX_FEAT_restore_topols_o_s& options);

struct GYX_FEAT_set_unders_o_s {
  int version = 1;
  int behaviour = 0;
  std::vector<int> delete_labels;  // Every under with one of these goes.
  GYX_tag_list delete_unders;
  GYX_tag_list new_unders;      // Added after the deletions.
  std::vector<int> new_labels;  // One for each new under.
};

GYX_error GYX_FEAT_set_unders(SLB_tag feat, int nCanonicalUnders,
                              const GYX_FEAT_set_unders_o_s& options);
