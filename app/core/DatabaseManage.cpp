/*
 * Keeps the paper count and the wafer rows in a SQLite file. The public operations go through
 * RunStatement, which holds the mutex from opening the connection until it is removed again.
 * Result rows reach the caller through a callback that fills one of its locals while the query is
 * still alive. The two position checks then work on copied rows with the mutex already free, so
 * another thread may have changed the table by the time the caller acts on the answer.
 */
#include "DatabaseManage.h"

#include "GlobalDataCenter.h"
#include "ProgramDir.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <thread>

namespace {
const char kDriver[] = "QSQLITE";
const char kDatabaseFile[] = "/database/Zazozarev.db";
const char kConnectionPrefix[] = "ZazozarevDb-";

const char kUpdatePaperCount[] = "UPDATE PaperManage SET paperCount = ?";
const char kSelectPaper[] = "SELECT * FROM PaperManage";
const char kDeleteSlot[] = "DELETE FROM WaferPos WHERE slot = ?";
const char kSelectWaferPos[] = "SELECT * FROM WaferPos";

// Column positions of a WaferPos row.
constexpr int kColumnSlot = 0;
// SELECT * returns the columns in table order, so a column placed ahead of these in the schema
// would shift the values without raising an error.
constexpr int kColumnWaferPos = 1;
constexpr int kColumnCassType = 2;
}  // namespace

DatabaseManage::DatabaseManage(QObject *parent, int waitTries,
                               std::chrono::milliseconds waitPeriod)
    : QObject(parent), m_waitTries(waitTries), m_waitPeriod(waitPeriod)
{
}

DatabaseManage::~DatabaseManage() = default;

QString DatabaseManage::DatabasePath()
{
    return ProgramDir::FilePath(QString::fromUtf8(kDatabaseFile));
}

bool DatabaseManage::RunStatement(const QString &statement, const QVariantList &values,
                                  const std::function<void(QSqlQuery &)> &rows)
{
    QMutexLocker lock(&m_mutex);
    const QString name = QString::fromUtf8(kConnectionPrefix)
        + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    bool opened = false;
    {
        // Every handle on the connection must be gone before it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromUtf8(kDriver), name);
        db.setDatabaseName(DatabasePath());
        opened = db.open();
        if (opened) {
            // Declared in the inner block so that the query is gone before the connection is
            // closed.
            QSqlQuery query(db);
            if (query.prepare(statement)) {
                // Values fill the question marks by position, so the list must follow their order
                // in the statement.
                for (const QVariant &value : values)
                    query.addBindValue(value);
                // The callback runs with m_mutex held, and QMutex is not recursive by default:
                // calling another operation of this class from it would deadlock.
                if (query.exec() && rows)
                    rows(query);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

void DatabaseManage::UpdatePaperCount(int count)
{
    RunStatement(QString::fromUtf8(kUpdatePaperCount), {count}, nullptr);
}

int DatabaseManage::GetPaperCount()
{
    int count = 0;
    RunStatement(QString::fromUtf8(kSelectPaper), {}, [&count](QSqlQuery &query) {
        // Column 0 is the count only while paperCount is the first column of the table.
        while (query.next())
            count = query.value(0).toInt();
    });
    return count;
}

void DatabaseManage::SetWaferPos(WaferAttr wafer)
{
    RunStatement(QString::fromUtf8(kDeleteSlot), {wafer.slot}, nullptr);
}

std::vector<WaferAttr> DatabaseManage::GetWaferPos()
{
    std::vector<WaferAttr> wafers;
    RunStatement(QString::fromUtf8(kSelectWaferPos), {}, [&wafers](QSqlQuery &query) {
        while (query.next()) {
            // No column supplies runState; the braces leave it at 0, which equals
            // WAFER_STATE_WAIT.
            WaferAttr wafer{};
            wafer.slot = query.value(kColumnSlot).toInt();
            wafer.waferPos = query.value(kColumnWaferPos).toInt();
            wafer.cassType = query.value(kColumnCassType).toInt();
            wafers.push_back(wafer);
        }
    });
    return wafers;
}

bool DatabaseManage::HasWaferInsideDevice()
{
    const std::vector<DevicePosDefine> &inside =
        GlobalDataCenter::getInstance()->m_devicePosInsideList;
    const std::vector<WaferAttr> wafers = GetWaferPos();
    return std::any_of(wafers.begin(), wafers.end(), [&inside](const WaferAttr &wafer) {
        return std::find(inside.begin(), inside.end(), wafer.waferPos) != inside.end();
    });
}

namespace {
// How often a position wait that may give up looks whether it should.
constexpr std::chrono::milliseconds kGiveUpCheck{20};
}  // namespace

bool DatabaseManage::WaitPositionFree(int position, const std::function<bool()> &giveUp)
{
    // With the defaults, 600 tries 5 s apart make about 50 minutes plus the query time. With zero
    // tries the result is false and the table is not read.
    for (int attempt = 0; attempt < m_waitTries; ++attempt) {
        // Asked before the query, so a pointless wait ends with false even if the position has
        // just become free.
        if (giveUp && giveUp())
            return false;
        const std::vector<WaferAttr> wafers = GetWaferPos();
        const bool taken = std::any_of(wafers.begin(), wafers.end(),
                                       [position](const WaferAttr &wafer) {
                                           return wafer.waferPos == position;
                                       });
        if (!taken)
            return true;
        if (!giveUp) {
            std::this_thread::sleep_for(m_waitPeriod);
            continue;
        }
        // The pause is cut into short slices, so that a wait that has become
        // pointless ends at once and not a whole period later.
        const auto pauseEnd = std::chrono::steady_clock::now() + m_waitPeriod;
        for (auto now = std::chrono::steady_clock::now(); now < pauseEnd; now = std::chrono::steady_clock::now()) {
            if (giveUp())
                return false;
            // The last slice shrinks to the time left: with 5 ms to go it sleeps 5 ms, not 20. The
            // loop condition and the subtraction use the same `now`, so the remainder is above
            // zero.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kGiveUpCheck, pauseEnd - now));
        }
    }
    return false;
}
