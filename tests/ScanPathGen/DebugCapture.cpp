/*
 * Installs a Qt message handler while the object lives and gathers texts and file names in two
 * parallel lists that every instance shares, so a second capture empties what the first had
 * gathered.
 */
#include "DebugCapture.h"

#include <mutex>

namespace {
std::mutex g_mutex;
QStringList g_messages;
QStringList g_files;
} // namespace

DebugCapture::DebugCapture()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.clear();
    g_files.clear();
    m_previous = qInstallMessageHandler(&DebugCapture::handler);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList DebugCapture::messages() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_messages;
}

QStringList DebugCapture::files() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_files;
}

void DebugCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Other types are swallowed here, not passed on to m_previous.
    if (type != QtDebugMsg)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages << text;
    // The file may be null; an empty entry keeps both lists equally long.
    g_files << QString::fromUtf8(context.file ? context.file : "");
}
