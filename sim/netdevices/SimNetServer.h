#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A TCP device simulator on 127.0.0.1, serving on a thread of its own so that a
// client blocking on the caller's thread still gets its answer. It accepts any
// number of connections, records every byte that arrives on each of them and,
// once a connection holds a whole request, answers it once with the device's
// reply, shaped by the mode.
//
// The thread drives the sockets through Qt's blocking calls rather than an
// event loop: that needs no QCoreApplication, so plain GoogleTest programs and
// the simulated machine program can both host it.
//
// Knobs (any thread, any time; they apply to requests completed afterwards):
//  - setMode: how requests are answered (Mode below); setModeFor overrides it
//    for one exact request text, e.g. to make one command of a sequence fail.
//  - setReplyDelay: Mode::Late holds the first byte of the answer back this
//    long (each device defaults to just beyond its client's wait).
//  - setSplitDelay: Mode::Split sends the first half of the answer's first
//    write, then the rest after this pause (default 500 ms).
//  - setCloseAfterReply: close the connection after the last answer byte, so
//    that a client still waiting for more sees the end at once (default off:
//    the device leaves closing to the client).
//  - setAnswerOnConnect: answer as soon as a connection is accepted, without
//    waiting for a request (default off).
//
// Typical use:
//     SimAligner aligner;
//     aligner.start();                       // 127.0.0.1, port aligner.port()
//     aligner.setModeFor("#1G17\r", SimNetServer::Mode::Refuse);
//     ... run the client ...
//     aligner.waitForClosedConnections(1, 5000);
//     aligner.requests();                    // {"#1G17\r"}
class SimNetServer
{
public:
    enum class Mode {
        Answer,     // the device's normal answer
        Refuse,     // the device's refusal text instead of the answer
        Silent,     // record the request, never answer
        Late,       // the normal answer, delayed by the reply delay
        Split,      // the normal answer with its first write cut in two
        CloseEarly  // close the connection as soon as the request is whole
    };

    // One write of an answer, sent delayMs after the previous one (or after
    // the request for the first).
    struct Chunk {
        int delayMs;
        QByteArray bytes;
    };

    virtual ~SimNetServer();

    SimNetServer(const SimNetServer&) = delete;
    SimNetServer& operator=(const SimNetServer&) = delete;

    // Listens on 127.0.0.1; port 0 lets the system choose. False when the
    // port cannot be bound.
    bool start(quint16 port = 0);
    // Closes every connection and the listener; start() may be called again.
    void stop();

    static QString host();
    quint16 port() const;

    void setMode(Mode mode);
    void setModeFor(const QByteArray& request, Mode mode);
    void setReplyDelay(int ms);
    void setSplitDelay(int ms);
    void setCloseAfterReply(bool close);
    void setAnswerOnConnect(bool answer);

    // Bytes received, one entry per accepted connection, in order of acceptance.
    QList<QByteArray> requests() const;
    int connectionCount() const;
    // Connections ended, by either side.
    int closedCount() const;
    // The most connections that were open at the same time.
    int maxConcurrentConnections() const;
    // Waits until at least `count` connections have ended.
    bool waitForClosedConnections(int count, int timeoutMs) const;
    void clearRecords();

protected:
    explicit SimNetServer(int defaultReplyDelayMs);

    // Whether the bytes received so far on a connection make a whole request.
    virtual bool isRequestComplete(const QByteArray& received) const = 0;
    // The device's normal answer to a request (empty request on connect).
    virtual QList<Chunk> answer(const QByteArray& request) const = 0;
    virtual QByteArray refusal() const = 0;

    // Guards the knobs of the derived devices as well; answer() and refusal()
    // are called with it held.
    mutable std::mutex m_mutex;

private:
    struct Plan {
        QList<Chunk> chunks;
        bool closeAtEnd = false;
    };

    Plan planFor(const QByteArray& request) const;
    void run(quint16 port);

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::condition_variable m_changed;

    quint16 m_port = 0;
    bool m_listening = false;
    bool m_started = false;

    Mode m_mode = Mode::Answer;
    QMap<QByteArray, Mode> m_modeFor;
    int m_replyDelayMs;
    int m_splitDelayMs = 500;
    bool m_closeAfterReply = false;
    bool m_answerOnConnect = false;

    QList<QByteArray> m_requests;
    // Sequence number of the connection that m_requests starts with.
    int m_recordBase = 0;
    int m_closed = 0;
    int m_open = 0;
    int m_maxOpen = 0;
};
