// Injected failures of kit calls.
#ifndef SIMFAULTTABLE_H
#define SIMFAULTTABLE_H

#include "gts_sim.h"

class SimFaultTable {
public:
    void Add(const gtssim::Fault &fault);
    void Clear() { m_faults.clear(); }
    // True, with the status to return, when this call is to fail.
    bool Check(const char *function, int axis, int16_t *status);

private:
    struct Entry {
        gtssim::Fault fault;
        int seen = 0;
        int fired = 0;
    };
    std::vector<Entry> m_faults;
};

#endif
