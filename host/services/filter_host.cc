// Image filter instances of loaded modules.
#include "host/services/filter_host.h"

#include "host/model/state_lines.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"

// Wraps one filter instance of a loaded module: create() finds the server, has it fill a function
// table, checks that table and makes the instance. Loading, saving, processing and destruction
// then go through the object's own copy of the table. load() keeps both the block it was given and
// what the filter saves straight afterwards; save() compares with the second to decide whether to
// return the first.
FilterInstance::FilterInstance(std::string server, const FilterHandlerTable &table, void *instance)
    : server_(std::move(server)), table_(table), instance_(instance) {}

FilterInstance::~FilterInstance() { table_.destroyInstance(instance_); }

std::unique_ptr<FilterInstance> FilterInstance::create(const std::string &server, std::string &error) {
    const ServerOffer *offer = servers_find("ImageFilterHandler", server);
    if (!offer) {
        error = "no loaded module offers the image filter \"" + server + "\"";
        return nullptr;
    }
    FilterHandlerTable table{};
    int32_t code = offer->activationEntry(1, service_registry_lookup, &table);
    if (code != ACT_OK) {
        error = "the image filter \"" + server + "\" of " + offer->origin + " did not activate (result " +
                std::to_string(code) + ")";
        return nullptr;
    }
    // Checked once, before the first use, because the later calls go through these slots without
    // testing them.
    if (!table.createInstance || !table.destroyInstance || !table.copyInstance || !table.loadInstance ||
        !table.saveInstance || !table.processFrame || !table.neededBuffers) {
        error =
            "the image filter \"" + server + "\" of " + offer->origin + " left operations of its table empty";
        return nullptr;
    }
    void *instance = table.createInstance();
    if (!instance) {
        error = "the image filter \"" + server + "\" could not create an instance";
        return nullptr;
    }
    return std::unique_ptr<FilterInstance>(new FilterInstance(server, table, instance));
}

void FilterInstance::load(const std::vector<std::string> &settings) {
    LineReader reader(settings);
    table_.loadInstance(instance_, reader.state());
    loaded_ = true;
    loadedBlock_ = settings;
    // Taken from the filter rather than from `settings`, since a filter may write the same values
    // in another form; comparing with the given block would then show a change where none was
    // made.
    savedAfterLoad_ = saveNow();
}

std::vector<std::string> FilterInstance::save() const {
    std::vector<std::string> now = saveNow();
    return loaded_ && now == savedAfterLoad_ ? loadedBlock_ : now;
}

std::vector<std::string> FilterInstance::saveNow() const {
    LineWriter writer;
    table_.saveInstance(instance_, writer.state());
    return writer.lines();
}

void FilterInstance::process(const FilterAccess *access) { table_.processFrame(instance_, access); }
