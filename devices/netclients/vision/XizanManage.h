#pragma once

#include "VisionClientGlobal.h"

#include <QString>

#include <mutex>

class QTcpSocket;

// TCP client of the vision system, which finds a template in the camera image
// of the laser table. A query is one blocking exchange on the calling thread
// over a connection of its own and hands back the raw reply text; splitting it
// into the found position is the caller's job. A query blocks for up to 33 s;
// queries from several threads run one at a time.
class VISIONCLIENT_EXPORT XizanManage
{
public:
    XizanManage();
    XizanManage(const XizanManage& other);
    XizanManage& operator=(const XizanManage& other);
    ~XizanManage();

    void SetIpAndPort(QString& ip, int port);
    // The reply as it arrived within the wait, or an empty text.
    QString GetXizanData(QString templateId);

    // The vision system takes requests only through GetXizanData and sends
    // nothing unasked; these two are kept for callers and do nothing.
    void SendOrder(QString& order);
    void onReadyRead();

private:
    void connectXizan(QTcpSocket& socket) const;
    static void disConnectXizan(QTcpSocket& socket);

    QString m_ip;
    int m_port;
    // The socket is made per query on the calling thread (a Qt socket belongs
    // to the thread that created it), so the object holds none.
    mutable std::mutex m_mutex;
};
