#ifndef DATABASEMANAGE_H
#define DATABASEMANAGE_H

#include "GlobalDefine.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <vector>

class QSqlQuery;

// The machine database "<program directory>/database/Zazozarev.db": the
// paper-stack count (table PaperManage) and the wafers recorded inside the
// machine (table WaferPos). The tables come from the schema file shipped
// with the program; nothing here creates one.
//
// Every operation opens the file, runs one statement with bound values and
// closes it again, under one mutex. The operations run on the GUI thread and
// on worker threads, and Qt refuses a connection on any thread but the one
// that added it, so each statement gets a connection of its own, named for
// the calling thread, that is removed again before the mutex is released.
// Constructing the object opens nothing.
//
// No operation reports a database error: a file that does not open skips
// the statement, a failing statement (a missing table) reads no row.
class DatabaseManage : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kWaitPositionPeriod{5000};

    // `waitTries` and `waitPeriod` set WaitPositionFree's loop.
    explicit DatabaseManage(QObject *parent = nullptr,
                            int waitTries = WAIT_POS_FREE_TIMES,
                            std::chrono::milliseconds waitPeriod = kWaitPositionPeriod);
    ~DatabaseManage() override;

    // Sets "paperCount" of every PaperManage row.
    void UpdatePaperCount(int count);
    // "paperCount" of the last PaperManage row; 0 without a row or a file.
    int GetPaperCount();

    // Forgets the wafer: deletes every WaferPos row of its slot. Its new
    // position is deliberately not stored: a wafer put back into a cassette
    // would keep a cassette position, which counts as inside the machine,
    // and every later start would be refused.
    void SetWaferPos(WaferAttr wafer);
    // Every WaferPos row in the order read, runState 0.
    std::vector<WaferAttr> GetWaferPos();
    // True when some row holds a position that counts as inside the machine.
    bool HasWaferInsideDevice();
    // Polls until no row holds the position: true as soon as none does,
    // false after the last try and its pause, or as soon as `giveUp` (when
    // given) says the wait is pointless. The mutex is never held across a
    // pause, so other threads keep reaching the database.
    bool WaitPositionFree(int position, const std::function<bool()> &giveUp = nullptr);

    // The database file of the current program directory.
    static QString DatabasePath();

private:
    // Opens a connection for the calling thread, prepares `statement`, binds
    // `values` in order and executes it; `rows` then reads the result. The
    // connection is closed and removed afterwards. False when the file did
    // not open (the statement was skipped).
    bool RunStatement(const QString &statement, const QVariantList &values,
                      const std::function<void(QSqlQuery &)> &rows);

    QMutex m_mutex;
    const int m_waitTries;
    const std::chrono::milliseconds m_waitPeriod;
};

#endif  // DATABASEMANAGE_H
