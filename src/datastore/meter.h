#pragma once
// The table operations move the GUI kit's progress meter; the names they have
// always used here.
#include "platform/kit/meter.h"

namespace datastore {

using Meter = kit::Meter;
using MeterRunner = kit::MeterRunner;
using NullMeterRunner = kit::NullMeterRunner;

} // namespace datastore
