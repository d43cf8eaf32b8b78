#include "XizanManage.h"

#include "../TcpPort.h"

#include <QTcpSocket>

namespace {

// Template search request; the id follows the blank, with no terminator.
const QString kFindTemplatePrefix = QStringLiteral("VTFP ");

constexpr int kWriteTimeoutMs = 30000;
constexpr int kReplyTimeoutMs = 3000;

}  // namespace

XizanManage::XizanManage()
    : m_port(0)
{
}

XizanManage::XizanManage(const XizanManage& other)
{
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_ip = other.m_ip;
    m_port = other.m_port;
}

XizanManage& XizanManage::operator=(const XizanManage& other)
{
    if (this != &other) {
        std::scoped_lock lock(m_mutex, other.m_mutex);
        m_ip = other.m_ip;
        m_port = other.m_port;
    }
    return *this;
}

XizanManage::~XizanManage() = default;

void XizanManage::SetIpAndPort(QString& ip, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ip = ip;
    m_port = port;
}

QString XizanManage::GetXizanData(QString templateId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!TcpPort::IsValid(m_port))
        return QString();
    QTcpSocket socket;
    connectXizan(socket);
    const QByteArray request = (kFindTemplatePrefix + templateId).toLatin1();
    // The connection is made while the write is awaited. Neither wait is
    // judged: whatever arrived within the reply wait is the answer, possibly
    // cut or empty.
    socket.write(request);
    socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.waitForReadyRead(kReplyTimeoutMs);
    const QString result = QString::fromUtf8(socket.readAll());
    disConnectXizan(socket);
    return result;
}

void XizanManage::SendOrder(QString&)
{
}

void XizanManage::onReadyRead()
{
}

void XizanManage::connectXizan(QTcpSocket& socket) const
{
    socket.connectToHost(m_ip, static_cast<quint16>(m_port), QIODevice::ReadWrite,
                         QAbstractSocket::AnyIPProtocol);
}

void XizanManage::disConnectXizan(QTcpSocket& socket)
{
    socket.disconnectFromHost();
}
