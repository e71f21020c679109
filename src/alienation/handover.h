#pragma once
// The excess-land hand-over: what a combined case's dwelling check leaves for the
// land-only calculation that follows it. Created once at start and kept for the run,
// since it outlives the screen that fills it.
#include "platform/format/date.h"
#include "platform/format/number.h"

namespace alienation {

struct Handover {
    format::Number WM_NDIF;    // excess land area
    format::Number WM_NADQSUP; // acquisition value of the excess
    format::Number WM_NENASUP; // sale value of the excess
    format::Number WM_NCONSUP; // consideration of the combined sale
    format::Date WM_DADQSUP;   // acquisition date of the excess
    format::Date WM_DENASUP;   // sale date of the excess
};

// The one hand-over of the running program, shared by every screen that saves or
// takes it (the acquisition wizards save it with their calculations too).
Handover& runHandover();

} // namespace alienation
