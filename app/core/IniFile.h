#ifndef INIFILE_H
#define INIFILE_H

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdint>

// One INI file of the program, read and written as UTF-8. Qt 5 reads INI
// files as Latin-1 unless told otherwise, which would garble a file that an
// operator saved in UTF-8 and escape every Chinese character on writing.
//
// The typed reads have no default: a missing group or key, or a value that
// does not convert, reads as 0 or an empty text.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    ~IniFile();

    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    void BeginGroup(const QString &group);
    void EndGroup();

    // A value holding commas is read by Qt as a list; it is joined back so
    // that a text such as a cassette map "1,0,1" reads as written.
    QString Text(const QString &key) const;
    // A whole decimal number; "2.5" or "1000.9" read as 0.
    int32_t Int(const QString &key) const;
    double Double(const QString &key) const;
    // A number truncated toward zero; values outside 32 bits read as 0.
    int32_t TruncatedInt(const QString &key) const;

    void SetValue(const QString &key, const QVariant &value);
    // Stores pending changes in the file now.
    void Sync();

private:
    QSettings m_settings;
};

#endif  // INIFILE_H
