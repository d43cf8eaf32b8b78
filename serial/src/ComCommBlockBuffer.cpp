/*
 * Queues a byte stream in a singly linked list of heap blocks: bytes enter at m_last and leave
 * from m_first. Append copies data in, while Reserve and Commit let a caller write straight into
 * the tail block and then publish what was written. In each block the unread data lies between
 * begin and end, and m_size is the sum of those spans. Reserve and Commit lock separately, so no
 * other call that changes the list may come between them.
 */
#include "ComComm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

ComComm::BlockBuffer::BlockBuffer()
    : m_first(nullptr), m_last(nullptr), m_size(0), m_blockSize(BLOCK_SIZE)
{
    InitializeCriticalSection(&m_lock);
}

ComComm::BlockBuffer::~BlockBuffer()
{
    // Clear takes the lock, so it has to run before the critical section is deleted.
    Clear();
    DeleteCriticalSection(&m_lock);
}

ComComm::BlockBuffer::Block* ComComm::BlockBuffer::NewBlock(DWORD capacity)
{
    // Header and payload share one allocation, so a single std::free releases both.
    void* memory = std::malloc(sizeof(Block) + capacity);
    if (memory == nullptr)
        return nullptr;
    return new (memory) Block{0, 0, capacity, nullptr};
}

DWORD ComComm::BlockBuffer::Append(const void* data, DWORD length)
{
    if (length == 0)
        return 0;
    if (data == nullptr)
        return 0;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Lock();
    DWORD done = 0;
    if (m_last != nullptr) {
        done = std::min(m_last->capacity - m_last->end, length);
        std::memcpy(m_last->Data() + m_last->end, bytes, done);
        m_last->end += done;
    }
    if (done < length) {
        // Sized from the full length, not the rest: with 10 bytes free and 25 to append, 10 go
        // into the old block and 15 into a new one of at least 25.
        Block* block = NewBlock(std::max(length, m_blockSize));
        if (block == nullptr) {
            // Out of memory: the bytes already copied stay queued, and the short count tells the
            // caller how many were accepted.
            m_size += done;
            Unlock();
            return done;
        }
        std::memcpy(block->Data(), bytes + done, length - done);
        block->end = length - done;
        if (m_last != nullptr)
            m_last->next = block;
        else
            m_first = block;
        m_last = block;
    }
    m_size += length;
    Unlock();
    return length;
}

DWORD ComComm::BlockBuffer::Take(void* destination, DWORD count)
{
    BYTE* out = static_cast<BYTE*>(destination);
    Lock();
    DWORD taken = 0;
    while (taken < count && m_first != nullptr) {
        Block* block = m_first;
        DWORD n = std::min(block->end - block->begin, count - taken);
        if (n != 0) {
            // A null destination discards: the bytes are consumed without being copied.
            if (out != nullptr)
                std::memcpy(out + taken, block->Data() + block->begin, n);
            block->begin += n;
            taken += n;
        }
        // Unread bytes are left here only once count is reached; the next Take resumes at begin.
        if (block->begin != block->end)
            break;
        // A drained small last block is kept for the next append; anything else goes.
        if (block->next == nullptr && block->capacity <= KEEP_LIMIT) {
            block->begin = 0;
            block->end = 0;
            break;
        }
        m_first = block->next;
        if (m_first == nullptr)
            m_last = nullptr;
        std::free(block);
    }
    m_size -= taken;
    Unlock();
    return taken;
}

BYTE* ComComm::BlockBuffer::Reserve(DWORD count)
{
    Lock();
    BYTE* space = nullptr;
    // The comparison is strict: with exactly count bytes free a new block is opened.
    if (m_last != nullptr && m_last->capacity - m_last->end > count) {
        space = m_last->Data() + m_last->end;
    } else {
        Block* block = NewBlock(std::max(count, m_blockSize));
        if (block != nullptr) {
            if (m_last != nullptr)
                m_last->next = block;
            else
                m_first = block;
            m_last = block;
            space = block->Data();
        }
    }
    Unlock();
    return space;
}

DWORD ComComm::BlockBuffer::Commit(DWORD count)
{
    Lock();
    // Measured against the free space, not the whole capacity: committing more
    // than was reserved would move the end behind the block.
    if (m_last == nullptr || count > m_last->capacity - m_last->end) {
        Unlock();
        return 0;
    }
    m_last->end += count;
    // Reserved bytes enter the size, and become visible to Take, only here.
    m_size += count;
    Unlock();
    return count;
}

void ComComm::BlockBuffer::Clear()
{
    Lock();
    while (m_first != nullptr) {
        Block* next = m_first->next;
        std::free(m_first);
        m_first = next;
    }
    m_last = nullptr;
    m_size = 0;
    Unlock();
}

DWORD ComComm::BlockBuffer::SafeSize()
{
    Lock();
    DWORD size = m_size;
    Unlock();
    return size;
}

void ComComm::BlockBuffer::Lock()
{
    EnterCriticalSection(&m_lock);
}

void ComComm::BlockBuffer::Unlock()
{
    LeaveCriticalSection(&m_lock);
}

DWORD ComComm::BlockBuffer::BlockCount()
{
    Lock();
    DWORD count = 0;
    for (const Block* block = m_first; block != nullptr; block = block->next)
        ++count;
    Unlock();
    return count;
}
