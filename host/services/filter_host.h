// Image filter instances: the host's side of a loaded module's server of
// class "ImageFilterHandler".
#ifndef QV_HOST_FILTER_HOST_H
#define QV_HOST_FILTER_HOST_H

#include <memory>
#include <string>
#include <vector>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

class FilterInstance {
  public:
    // Activates the filter server of that name (every slot of its table must
    // be filled) and creates an instance with the filter's defaults.  Null,
    // with `error` saying why, when that fails.
    static std::unique_ptr<FilterInstance> create(const std::string &server, std::string &error);
    ~FilterInstance();
    FilterInstance(const FilterInstance &) = delete;
    FilterInstance &operator=(const FilterInstance &) = delete;

    const std::string &server() const { return server_; }
    // The filter's own instance record, for its options server.
    void *record() const { return instance_; }
    // The settings block through loadInstance and saveInstance (text mode).
    // While the instance saves what it saved right after its load, save()
    // gives back the loaded block itself, so that an edit which changed
    // nothing (a cancelled panel, a render) keeps the block byte for byte,
    // lines the filter does not read included.
    void load(const std::vector<std::string> &settings);
    std::vector<std::string> save() const;
    void process(const FilterAccess *access);

  private:
    FilterInstance(std::string server, const FilterHandlerTable &table, void *instance);
    std::vector<std::string> saveNow() const;
    std::string server_;
    FilterHandlerTable table_;
    void *instance_;
    bool loaded_ = false;
    std::vector<std::string> loadedBlock_, savedAfterLoad_;
};

#endif
