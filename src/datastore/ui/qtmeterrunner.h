#pragma once
// The table operations' meter is the GUI kit's; the name it has always had here.
#include "datastore/meter.h"
#include "platform/kit/base/qtmeterrunner.h"

namespace datastore::ui {

using QtMeterRunner = kit::QtMeterRunner;

} // namespace datastore::ui
