/*
 * Builds the one Handover on first call and returns it afterwards.
 */
#include "alienation/handover.h"

namespace alienation {

Handover& runHandover() {
    static Handover handover;
    return handover;
}

} // namespace alienation
