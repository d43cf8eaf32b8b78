#ifndef DEBUGCAPTURE_H
#define DEBUGCAPTURE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug messages written while it lives, with the file name each
// one names as its source.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();

    QStringList messages() const;
    QStringList files() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous;
};

#endif // DEBUGCAPTURE_H
