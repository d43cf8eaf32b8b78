#ifndef CASSTOPTMANAGER_H
#define CASSTOPTMANAGER_H

#include <QObject>

// Cassette to robot to the alignment station of the wafer kind and on to the
// laser work table. Keeps no state between calls.
class CassToPtManager : public QObject
{
    Q_OBJECT

public:
    explicit CassToPtManager(QObject *parent = nullptr);
    ~CassToPtManager() override;

    // The whole station: take from the cassette, align, put on the table
    // and bring the table under the camera.
    bool CassToPT(int kind, int slot);

    // The robot takes the wafer out of the cassette at station 1, whatever
    // the station argument says.
    bool CassToJel(int kind, int station, int slot);
    // The laser table at its load position, its lift raised for the kind.
    bool PTToLoadPos(int kind);
    // The robot puts the wafer on the laser table (station 6), whatever the
    // station argument says.
    bool JelToPT(int kind, int station, int slot);
    // Table vacuum on, lift down, table under the camera.
    bool PTPrepare();
};

#endif  // CASSTOPTMANAGER_H
