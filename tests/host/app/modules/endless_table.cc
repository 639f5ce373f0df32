// A test module whose server table does not end within the host's bound:
// many sound rows, the end row only far beyond it.
#include "frame/module.h"

namespace {

int32_t QV_CALL activate(int32_t, GlobalLookup, void *) { return ACT_OK; }

constexpr int kRows = 5000;

struct Table {
    ServerEntry rows[kRows + 1];
    constexpr Table() : rows{} {
        for (int i = 0; i < kRows; ++i)
            rows[i] = ServerEntry{"Global", "Again", activate};
    }
};

constexpr Table table;

}  // namespace

QV_DECLARE_MODULE(table.rows);
