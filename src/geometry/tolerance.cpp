/*
 * Holds the single definition of the shared pick tolerance, starting from its initial value.
 */
#include "geometry/tolerance.h"

namespace tessane {

float PickTolerance = kInitialPickTolerance;

}  // namespace tessane
