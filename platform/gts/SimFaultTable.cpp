/*
 * Decides whether an injected fault answers a call, taking the first matching entry that is due.
 */
#include "SimFaultTable.h"

void SimFaultTable::Add(const gtssim::Fault &fault)
{
    Entry e;
    e.fault = fault;
    m_faults.push_back(e);
}

bool SimFaultTable::Check(const char *function, int axis, int16_t *status)
{
    for (Entry &e : m_faults) {
        if (e.fault.function != function)
            continue;
        if (e.fault.axis >= 0 && e.fault.axis != axis)
            continue;
        ++e.seen;
        // With after at 2 and times at 1, two matching calls pass, the third fails and later ones
        // pass.
        if (e.seen <= e.fault.after)
            continue;
        if (e.fault.times >= 0 && e.fired >= e.fault.times)
            continue;
        ++e.fired;
        *status = e.fault.status;
        return true;
    }
    return false;
}
