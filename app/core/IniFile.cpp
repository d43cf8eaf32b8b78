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
    return ok ? value : 0.0;
}

int32_t IniFile::TruncatedInt(const QString &key) const
{
    const double value = std::trunc(Double(key));
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max()
        || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

void IniFile::SetValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
}

void IniFile::Sync()
{
    m_settings.sync();
}
