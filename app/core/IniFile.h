#ifndef INIFILE_H
#define INIFILE_H

#include <QMap>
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
    // A finite number; "nan", "inf" and "-inf" read as 0.
    double Double(const QString &key) const;
    // A number truncated toward zero; values outside 32 bits read as 0.
    int32_t TruncatedInt(const QString &key) const;

    void SetValue(const QString &key, const QVariant &value);
    // Stores pending changes in the file now; true when the file was written.
    // Every settings object of the process shares one view of a file, so a
    // write that failed would otherwise leave its values visible to every
    // later reader although the file never held them: on failure the keys
    // set through this object get back the values they had before.
    bool Sync();

private:
    // A key as it was before this object first set it.
    struct EarlierValue {
        bool existed = false;
        QVariant value;
    };

    QSettings m_settings;
    QMap<QString, EarlierValue> m_earlier;  // by full key, group included
};

#endif  // INIFILE_H
