#include "GaZManageExport.h"

#include "../TcpPort.h"

#include <QTcpSocket>

namespace {

// Commands, each ended by CR and nothing else.
const QString kCmdSetupStep1 = QStringLiteral("#1W0\r");
const QString kCmdSetupStep2 = QStringLiteral("#1WAS12\r");
const QString kCmdSetupStep3 = QStringLiteral("#1WOP0\r");
const QString kCmdPreparePos = QStringLiteral("#1G12\r");
const QString kCmdAlign = QStringLiteral("#1G17\r");

const QString kAckMarker = QStringLiteral("ACK");
const QString kInfMarker = QStringLiteral("INF");

constexpr int kWriteTimeoutMs = 30000;
constexpr int kAckTimeoutMs = 3000;
// An alignment takes a while: the completion report may come long after the
// acknowledgement.
constexpr int kInfTimeoutMs = 30000;

}  // namespace

GaZManageExport::GaZManageExport()
    : m_port(0)
{
}

GaZManageExport::GaZManageExport(const GaZManageExport& other)
{
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_ip = other.m_ip;
    m_port = other.m_port;
}

GaZManageExport& GaZManageExport::operator=(const GaZManageExport& other)
{
    if (this != &other) {
        std::scoped_lock lock(m_mutex, other.m_mutex);
        m_ip = other.m_ip;
        m_port = other.m_port;
    }
    return *this;
}

GaZManageExport::~GaZManageExport() = default;

bool GaZManageExport::InitGaz(QString ip, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ip = ip;
    m_port = port;
    for (const QString& command : {kCmdSetupStep1, kCmdSetupStep2, kCmdSetupStep3}) {
        if (!ExecuteCommand(command))
            return false;
    }
    return true;
}

bool GaZManageExport::MoveToPreparePos()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ExecuteCommand(kCmdPreparePos);
}

bool GaZManageExport::DOAlign()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ExecuteCommand(kCmdAlign);
}

bool GaZManageExport::ExecuteCommand(const QString& command)
{
    if (!TcpPort::IsValid(m_port))
        return false;
    bool result = false;
    QTcpSocket socket;
    socket.connectToHost(m_ip, static_cast<quint16>(m_port), QIODevice::ReadWrite,
                         QAbstractSocket::AnyIPProtocol);
    // The connection is made while the write is awaited; a connection that
    // fails shows as a missing acknowledgement.
    socket.write(command.toLatin1());
    socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.waitForReadyRead(kAckTimeoutMs);
    QString reply = QString::fromUtf8(socket.readAll());
    if (reply.contains(kAckMarker, Qt::CaseSensitive)) {
        // Only what arrives after the acknowledgement counts as the report.
        socket.waitForReadyRead(kInfTimeoutMs);
        reply = QString::fromUtf8(socket.readAll());
        if (reply.contains(kInfMarker, Qt::CaseSensitive))
            result = true;
    }
    socket.disconnectFromHost();
    return result;
}
