#include "measure.h"

#include "driver.h"

namespace playtest {
int RunMeasure(engine::Application&, SessionOptions, const MeasureOptions&) { return 1; }
}  // namespace playtest
