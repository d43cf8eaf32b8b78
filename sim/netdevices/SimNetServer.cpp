/*
 * Runs a TCP listener on a worker thread and answers its clients by timed plans. start() launches
 * run() and waits until the bind has succeeded or failed; run() then polls the open sockets and
 * the listener until stop() sets m_stopping and joins it. A whole request goes to planFor(), which
 * turns the mode into delayed chunks, and these wait in the connection's queue until due. The
 * sockets stay local to run(), while knobs, records and counters are shared under m_mutex, and
 * m_changed announces a start or a close.
 */
#include "SimNetServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long the idle loop blocks on the listener before it looks at the open
// connections again; it bounds the lateness of timed answers.
constexpr int kIdleWaitMs = 1;
// Answers are a few bytes on loopback: the flush is immediate unless the peer
// is gone.
constexpr int kFlushTimeoutMs = 1000;

struct Pending {
    Clock::time_point due;
    QByteArray bytes;
    bool close = false;
};

// State of one open connection, touched by the worker alone. seq ties it to its slot in
// m_requests, and answered limits it to one plan however many bytes follow.
struct Connection {
    std::unique_ptr<QTcpSocket> socket;
    int seq = 0;
    QByteArray received;
    bool answered = false;
    std::deque<Pending> pending;
};

}  // namespace

SimNetServer::SimNetServer(int defaultReplyDelayMs)
    : m_replyDelayMs(defaultReplyDelayMs)
{
}

SimNetServer::~SimNetServer()
{
    // Does nothing when a derived destructor has already stopped the worker. A derived class has
    // to do that itself, because its overrides are gone by the time this runs.
    stop();
}

bool SimNetServer::start(quint16 port)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return m_listening;
    m_started = false;
    m_stopping = false;
    // Qt takes the first thread that makes a QObject for the program's main
    // thread. Without a QCoreApplication that would be the listener's thread,
    // which ends before the process does, and Qt would then never free what
    // it keeps for the thread that started the device: that thread is made
    // known to Qt first, as a program's main thread is.
    QThread::currentThread();
    m_thread = std::thread([this, port] { run(port); });
    m_changed.wait(lock, [this] { return m_started; });
    if (m_listening)
        return true;
    lock.unlock();
    m_thread.join();
    return false;
}

void SimNetServer::stop()
{
    // Set without m_mutex, being atomic. The lock must not be held across the join either, since
    // run() takes it while it shuts its connections down.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

QString SimNetServer::host()
{
    return QStringLiteral("127.0.0.1");
}

quint16 SimNetServer::port() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

void SimNetServer::setMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

void SimNetServer::setModeFor(const QByteArray& request, Mode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modeFor.insert(request, mode);
}

void SimNetServer::setReplyDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyDelayMs = ms;
}

void SimNetServer::setSplitDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_splitDelayMs = ms;
}

void SimNetServer::setCloseAfterReply(bool close)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closeAfterReply = close;
}

void SimNetServer::setAnswerOnConnect(bool answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerOnConnect = answer;
}

QList<QByteArray> SimNetServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int SimNetServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

int SimNetServer::closedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

int SimNetServer::maxConcurrentConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maxOpen;
}

bool SimNetServer::waitForClosedConnections(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this, count] { return m_closed >= count; });
}

void SimNetServer::clearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Moves the base past the connections recorded so far. With base 0 and three entries the base
    // becomes 3: connection 1, if still open, now maps to slot -2, so its later bytes and its
    // close go unrecorded, while the next connection gets slot 0.
    m_recordBase += m_requests.size();
    m_requests.clear();
    m_closed = 0;
    m_maxOpen = m_open;
}

// Needs m_mutex held, as it reads the knobs and calls the device's answer() and refusal(). Those
// must not lock m_mutex themselves, since one thread cannot take a std::mutex twice.
SimNetServer::Plan SimNetServer::planFor(const QByteArray& request) const
{
    const Mode mode = m_modeFor.value(request, m_mode);
    Plan plan;
    switch (mode) {
    case Mode::Answer:
        plan.chunks = answer(request);
        break;
    case Mode::Refuse:
        plan.chunks = {Chunk{0, refusal()}};
        break;
    case Mode::Silent:
        break;
    case Mode::Late:
        plan.chunks = answer(request);
        // Only the first chunk needs the extra delay: due times add up in schedule(), so the later
        // ones shift with it.
        if (!plan.chunks.isEmpty())
            plan.chunks.first().delayMs += m_replyDelayMs;
        break;
    case Mode::Split:
        plan.chunks = answer(request);
        // A first write of one byte cannot be cut and stays whole. For 11 bytes the cut is 5: the
        // first 5 keep the chunk's own delay and the other 6 follow m_splitDelayMs later.
        if (!plan.chunks.isEmpty() && plan.chunks.first().bytes.size() > 1) {
            Chunk& first = plan.chunks.first();
            const int cut = first.bytes.size() / 2;
            const Chunk rest{m_splitDelayMs, first.bytes.mid(cut)};
            first.bytes.truncate(cut);
            plan.chunks.insert(1, rest);
        }
        break;
    case Mode::CloseEarly:
        plan.closeAtEnd = true;
        return plan;
    }
    plan.closeAtEnd = m_closeAfterReply;
    return plan;
}

void SimNetServer::run(quint16 port)
{
    QTcpServer server;
    const bool listening = server.listen(QHostAddress::LocalHost, port);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listening = listening;
        m_port = listening ? server.serverPort() : 0;
        m_started = true;
    }
    m_changed.notify_all();
    if (!listening)
        return;

    std::vector<std::unique_ptr<Connection>> connections;

    // Queues the answer with absolute times. Chunks delayed by 0 and 500 ms become due now and now
    // + 500, and a close shares the time of the last chunk, behind it in the queue. Takes m_mutex
    // itself, so callers must have released it.
    auto schedule = [this](Connection& c, const QByteArray& request) {
        Plan plan;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            plan = planFor(request);
        }
        c.answered = true;
        Clock::time_point due = Clock::now();
        for (const Chunk& chunk : plan.chunks) {
            due += std::chrono::milliseconds(chunk.delayMs);
            c.pending.push_back(Pending{due, chunk.bytes, false});
        }
        if (plan.closeAtEnd)
            c.pending.push_back(Pending{due, QByteArray(), true});
    };

    auto record = [this](const Connection& c) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int slot = c.seq - m_recordBase;
        if (slot >= 0 && slot < m_requests.size())
            m_requests[slot] = c.received;
    };

    // Reads what arrived, sends what is due; true when anything happened.
    auto service = [&](Connection& c) {
        bool active = false;
        QTcpSocket& socket = *c.socket;
        // Without an event loop the socket notices new bytes or the peer's close only inside such
        // a call; 0 makes it a poll.
        if (socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(0);
        if (socket.bytesAvailable() > 0) {
            c.received += socket.readAll();
            record(c);
            active = true;
            bool complete = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                complete = !c.answered && isRequestComplete(c.received);
            }
            if (complete)
                schedule(c, c.received);
        }
        const Clock::time_point now = Clock::now();
        while (!c.pending.empty() && c.pending.front().due <= now) {
            const Pending p = c.pending.front();
            c.pending.pop_front();
            if (socket.state() != QAbstractSocket::ConnectedState)
                continue;
            if (p.close) {
                socket.disconnectFromHost();
            } else {
                socket.write(p.bytes);
                // Pushes the bytes out now, as no event loop will flush them later.
                socket.waitForBytesWritten(kFlushTimeoutMs);
            }
            active = true;
        }
        return active;
    };

    auto serviceAll = [&] {
        bool active = false;
        for (auto it = connections.begin(); it != connections.end();) {
            // service() stands first so that || cannot skip it once an earlier connection was
            // active.
            active = service(**it) || active;
            if ((*it)->socket->state() == QAbstractSocket::UnconnectedState) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    --m_open;
                    if ((*it)->seq >= m_recordBase)
                        ++m_closed;
                }
                m_changed.notify_all();
                it = connections.erase(it);
                active = true;
            } else {
                ++it;
            }
        }
        return active;
    };

    int nextSeq = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Numbering goes on from earlier runs, so records kept across stop() and start() are not
        // overwritten.
        nextSeq = m_recordBase + m_requests.size();
    }
    while (!m_stopping) {
        const bool active = serviceAll();
        server.waitForNewConnection(active ? 0 : kIdleWaitMs);
        if (!server.hasPendingConnections())
            continue;
        // A client that closed its previous connection and opened the next one
        // must not be seen as holding two at once: take in the earlier close
        // before counting the new connection.
        serviceAll();
        while (QTcpSocket* accepted = server.nextPendingConnection()) {
            auto c = std::make_unique<Connection>();
            // A pending socket is a child of the server; without a parent the unique_ptr is its
            // sole owner.
            accepted->setParent(nullptr);
            c->socket.reset(accepted);
            bool onConnect = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                c->seq = nextSeq++;
                if (c->seq >= m_recordBase) {
                    while (m_requests.size() < c->seq - m_recordBase + 1)
                        m_requests.append(QByteArray());
                }
                ++m_open;
                m_maxOpen = std::max(m_maxOpen, m_open);
                onConnect = m_answerOnConnect;
            }
            if (onConnect)
                schedule(*c, QByteArray());
            connections.push_back(std::move(c));
        }
    }

    for (auto& c : connections) {
        // Answers still queued are dropped here. These ends count as closes too, so the notify
        // below can release a waiter in waitForClosedConnections().
        c->socket->abort();
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_open;
        if (c->seq >= m_recordBase)
            ++m_closed;
    }
    connections.clear();
    server.close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listening = false;
    }
    m_changed.notify_all();
}
