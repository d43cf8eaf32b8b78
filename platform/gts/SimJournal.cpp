/*
 * Keeps a bounded call log in which a thread's identical consecutive calls share one entry, beside
 * per-function totals that count each call.
 */
#include "SimJournal.h"

void SimJournal::Record(const char *function, const std::string &args, int16_t status)
{
    ++m_counts[function];
    const std::thread::id self = std::this_thread::get_id();
    auto last = m_lastOfThread.find(self);
    // A sequence number below m_firstSeq belongs to an entry already dropped; otherwise the
    // difference is its index in the deque.
    if (last != m_lastOfThread.end() && last->second >= m_firstSeq) {
        gtssim::JournalEntry &e = m_entries[last->second - m_firstSeq];
        if (e.status == status && e.function == function && e.args == args) {
            ++e.repeat;
            return;
        }
    }
    if (m_entries.size() >= gtssim::kJournalLimit) {
        m_entries.pop_front();
        ++m_firstSeq;
    }
    gtssim::JournalEntry e;
    e.function = function;
    e.args = args;
    e.status = status;
    m_entries.push_back(std::move(e));
    m_lastOfThread[self] = m_firstSeq + m_entries.size() - 1;
}

std::vector<gtssim::JournalEntry> SimJournal::Entries() const
{
    return std::vector<gtssim::JournalEntry>(m_entries.begin(), m_entries.end());
}

uint64_t SimJournal::Count(const std::string &function) const
{
    auto it = m_counts.find(function);
    return it == m_counts.end() ? 0 : it->second;
}

void SimJournal::Clear()
{
    // Moves past the removed entries, so their sequence numbers are not used again.
    m_firstSeq += m_entries.size();
    m_entries.clear();
    m_lastOfThread.clear();
    m_counts.clear();
}
