// The two activation entries.  Both ignore the version and store the host's
// lookup first thing; the per-frame work reaches "ImageSaver" through it.
// A null lookup is refused as unavailable (and not stored, so frames keep
// the last good one).  A null local record is a wrong request for the
// filter; the options server answers every failure, a missing instance
// to edit included, as unavailable.
#include "specbuf/activation.h"

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"
#include "specbuf/filter.h"
#include "specbuf/host_lookup.h"
#include "specbuf/instance.h"
#include "specbuf/options_panel.h"

namespace specbuf {

int32_t QV_CALL activateFilter(int32_t /*version*/, GlobalLookup lookup, void *local) {
    if (!lookup) return ACT_UNAVAILABLE;
    storeHostLookup(lookup);
    if (!local) return ACT_WRONG_REQUEST;
    if (lookup(QV_SERVICE_IMAGE_SAVER, 0)) {
        auto *table = static_cast<FilterHandlerTable *>(local);
        table->createInstance = createInstance;
        table->destroyInstance = destroyInstance;
        table->copyInstance = copyInstance;
        table->loadInstance = loadInstance;
        table->saveInstance = saveInstance;
        table->processFrame = processFrame;
        table->neededBuffers = neededBuffers;
        return ACT_OK;
    }
    const auto *messages = static_cast<const InfoMessages *>(lookup(QV_SERVICE_INFO_MESSAGES, 0));
    if (messages)
        messages->showError("Can't activate global plug-in (from imgkeep.p)", QV_SERVICE_IMAGE_SAVER);
    return ACT_UNAVAILABLE;
}

int32_t QV_CALL activateOptions(int32_t /*version*/, GlobalLookup lookup, void *local) {
    if (!lookup) return ACT_UNAVAILABLE;
    storeHostLookup(lookup);
    if (!local) return ACT_UNAVAILABLE;
    const auto *messages = static_cast<const InfoMessages *>(lookup(QV_SERVICE_INFO_MESSAGES, 0));
    if (!messages) return ACT_UNAVAILABLE;
    const auto *panels = static_cast<const PanelFuncs *>(lookup(QV_SERVICE_PANELS, 0));
    if (!panels) {
        messages->showError("Duoooh!:", "Unable to activate global 'QVPanelServices'!");
        return ACT_UNAVAILABLE;
    }
    return editInPanel(panels, static_cast<SpecialBufferInstance *>(local), messages);
}

}  // namespace specbuf
