// The options panel.  The panel toolkit's records (its table of panel
// operations, panels, controls and their values) have no declaration this
// module can build against yet, so no panel can be made: every activation
// takes the failure exit of the panel's creation.  Making the panel and its
// controls, storing and fetching the values, opening and freeing it go
// between the start and the failure exit below once those records exist.
#include "specbuf/options_panel.h"

namespace specbuf {
namespace {

// The failure exit of the panel's creation; the instance stays as it was.
int32_t panelNotMade(const InfoMessages *messages) {
    messages->showError("Duoooh!:", "Unable to create panel");
    return ACT_UNAVAILABLE;
}

}  // namespace

int32_t editInPanel(const void * /*panelFuncs*/, SpecialBufferInstance * /*instance*/,
                    const InfoMessages *messages) {
    return panelNotMade(messages);
}

}  // namespace specbuf
