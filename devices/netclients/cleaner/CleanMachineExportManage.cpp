/*
 * Runs the cleaning process by sending one request text and looking for the finish report in the
 * answer. InitCleanMachine stores the address, and ExecuteCommand then opens a socket, sends,
 * waits and disconnects, all under the lock that also guards the address. The three waits add up
 * to the longest call: 3 + 30 + 10 = 43 s, not counting the wait for the lock.
 */
#include "CleanMachineExportManage.h"

#include "../TcpPort.h"

#include <QTcpSocket>

namespace {

const QString kStartProcessRequest = QStringLiteral("ClearDevice;StartProcess;End");
const QString kStartProcessFinished = QStringLiteral("ClearDevice;StartProcess:Finish;End");

constexpr int kConnectTimeoutMs = 3000;
constexpr int kWriteTimeoutMs = 30000;
// The whole cleaning process must be over and reported within this wait.
constexpr int kReplyTimeoutMs = 10000;

QString requestText(CleanMachineExportManage::CommandType type)
{
    switch (type) {
    case CleanMachineExportManage::StartProcess:
        return kStartProcessRequest;
    }
    return QString();
}

}  // namespace

CleanMachineExportManage::CleanMachineExportManage()
    : m_port(0)
{
}

// The mutex cannot be copied, so the new object gets its own; locking the source keeps its address
// and port a matching pair.
CleanMachineExportManage::CleanMachineExportManage(const CleanMachineExportManage& other)
{
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_ip = other.m_ip;
    m_port = other.m_port;
}

CleanMachineExportManage& CleanMachineExportManage::operator=(const CleanMachineExportManage& other)
{
    if (this != &other) {
        // Takes both locks without deadlock even when two threads assign a to b and b to a. The
        // self check above is needed because one mutex must not be locked twice.
        std::scoped_lock lock(m_mutex, other.m_mutex);
        m_ip = other.m_ip;
        m_port = other.m_port;
    }
    return *this;
}

CleanMachineExportManage::~CleanMachineExportManage() = default;

void CleanMachineExportManage::InitCleanMachine(QString ip, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ip = ip;
    m_port = port;
}

bool CleanMachineExportManage::ExecuteCommand(CommandType type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before the cast below, which would wrap a large number: 65537 would become port 1.
    if (!TcpPort::IsValid(m_port))
        return false;
    QTcpSocket socket;
    socket.connectToHost(m_ip, static_cast<quint16>(m_port), QIODevice::ReadWrite,
                         QAbstractSocket::AnyIPProtocol);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    // A command without a text writes nothing but still waits for the
    // machine, and can never succeed.
    socket.write(requestText(type).toLatin1());
    // The outcome is not judged here; the reply wait that follows decides.
    socket.waitForBytesWritten(kWriteTimeoutMs);
    if (!socket.waitForReadyRead(kReplyTimeoutMs)) {
        socket.disconnectFromHost();
        return false;
    }
    const QString reply = QString::fromUtf8(socket.readAll());
    // The report may stand among other text, but its letter case must match.
    const bool result = type == StartProcess
                        && reply.contains(kStartProcessFinished, Qt::CaseSensitive);
    socket.disconnectFromHost();
    return result;
}
