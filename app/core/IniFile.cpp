/*
 * Reads and writes one INI file through QSettings. The typed reads go through Text, so all of them
 * start from the same raw text. SetValue notes what a key held before its first change; Sync
 * writes the file and, when that fails, puts those values back.
 */
#include "IniFile.h"

#include <QStringList>

#include <cmath>
#include <limits>

IniFile::IniFile(const QString &path)
    : m_settings(path, QSettings::IniFormat)
{
    m_settings.setIniCodec("UTF-8");
}

IniFile::~IniFile() = default;

void IniFile::BeginGroup(const QString &group)
{
    m_settings.beginGroup(group);
}

void IniFile::EndGroup()
{
    m_settings.endGroup();
}

QString IniFile::Text(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int32_t IniFile::Int(const QString &key) const
{
    bool ok = false;
    const int value = Text(key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

double IniFile::Double(const QString &key) const
{
    bool ok = false;
    const double value = Text(key).trimmed().toDouble(&ok);
    // Qt takes "nan" and "inf" as numbers; a soft limit of "inf" would let
    // every move through, so a value that is not finite reads as 0 like any
    // other text that is not a number.
    return ok && std::isfinite(value) ? value : 0.0;
}

int32_t IniFile::TruncatedInt(const QString &key) const
{
    const double value = std::trunc(Double(key));
    // Casting a double outside the int32_t range is undefined, so the range is checked first: -2.7
    // gives -2, 3e9 gives 0.
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max()
        || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

void IniFile::SetValue(const QString &key, const QVariant &value)
{
    const QString group = m_settings.group();
    const QString fullKey = group.isEmpty() ? key : group + QLatin1Char('/') + key;
    // Only the first change is recorded: a key going from 10 to 20 to 30 before Sync must fall
    // back to 10.
    if (!m_earlier.contains(fullKey)) {
        EarlierValue earlier;
        earlier.existed = m_settings.contains(key);
        if (earlier.existed)
            earlier.value = m_settings.value(key);
        m_earlier.insert(fullKey, earlier);
    }
    m_settings.setValue(key, value);
}

bool IniFile::Sync()
{
    m_settings.sync();
    const bool written = m_settings.status() == QSettings::NoError;
    if (!written) {
        const QString group = m_settings.group();
        // m_earlier holds full keys; with the group "axisX" still open, "axisX/name" would be
        // restored as "axisX/axisX/name".
        while (!m_settings.group().isEmpty())
            m_settings.endGroup();
        for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
            if (it->existed)
                m_settings.setValue(it.key(), it->value);
            else
                m_settings.remove(it.key());
        }
        if (!group.isEmpty())
            m_settings.beginGroup(group);
    }
    // Whether written or restored, the values now held are the starting point for the next
    // changes.
    m_earlier.clear();
    return written;
}
