// desktop_dpi.cpp: the desktop's setting of dots per inch, from the X
// resources the desktop loads on the root window (RESOURCE_MANAGER), where
// Xft.dpi says it; the layer takes its scale factor from it.
#include "platform/display/scale.h"
#include "platform/display/x11/x11.h"

namespace x11 {

double desktop_dpi() {
  if (!is_open()) return 0;
  const char* resources = XResourceManagerString(state().display);
  return resources ? display::dpi_from_resources(resources) : 0;
}

}  // namespace x11
