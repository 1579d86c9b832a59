#pragma once

// The labels of blends and chamfers (gyx/blends.h). Both are a GYX_blend_data_s here, told apart by
// its section.

#include <optional>

#include "call.h"
#include "gyx/blends.h"

namespace gyx {

std::optional<GYX_blend_data_s> LabelOf(Tag face);

// The faces whose labels name this one as an under.
Tags LabelledOn(Tag under);

// In place of any label that the face has. Checks the form of the data, not that it fits the model.
void SetLabel(Editor& editor, Tag face, const GYX_blend_data_s& data);
void RemoveLabel(Editor& editor, Tag face);

// Brings the sizes in the face's label up to date, or removes it if the face is no longer such a
// blend. Tells whether it changed anything.
bool RemeasureLabel(Editor& editor, Tag face);

GYX_blend_data_s AsBlendData(const GYX_chamfer_data_s& chamfer);
GYX_chamfer_data_s AsChamferData(const GYX_blend_data_s& data);

}  // namespace gyx
