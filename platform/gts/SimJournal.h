// Bounded journal of kit calls with per-function counters.
#ifndef SIMJOURNAL_H
#define SIMJOURNAL_H

#include "gts_sim.h"

#include <deque>
#include <map>
#include <thread>
#include <unordered_map>

class SimJournal {
public:
    // The status is stored with the call, so an entry can be written only once the outcome is
    // known.
    void Record(const char *function, const std::string &args, int16_t status);
    std::vector<gtssim::JournalEntry> Entries() const;
    uint64_t Count(const std::string &function) const;
    void Clear();

private:
    std::deque<gtssim::JournalEntry> m_entries;
    // Entry i has number m_firstSeq + i, so with 5 in front the third entry is 7. Removing entries
    // from the front without raising this would renumber the rest.
    uint64_t m_firstSeq = 0; // sequence number of m_entries.front()
    std::unordered_map<std::thread::id, uint64_t> m_lastOfThread;
    std::map<std::string, uint64_t> m_counts;
};

#endif
