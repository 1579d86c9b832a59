#pragma once

// Every type that an entry point takes or gives. A new record gets a header of its own, listed
// here; engine code includes that header, so that a new record does not rebuild the engine.

#include <cstdint>
#include <string>

#include "zelmo/array.h"
#include "zelmo/blend_records.h"
#include "zelmo/callback_records.h"
#include "zelmo/callbacks.h"
#include "zelmo/clone_records.h"
#include "zelmo/curve_records.h"
#include "zelmo/edge_records.h"
#include "zelmo/enums.h"
#include "zelmo/feature_records.h"
#include "zelmo/found_records.h"
#include "zelmo/geometric_find_data.h"
#include "zelmo/geometry.h"
#include "zelmo/hole_records.h"
#include "zelmo/operation_records.h"
#include "zelmo/pattern_records.h"
#include "zelmo/snapshot_representation.h"
#include "zelmo/update_records.h"
