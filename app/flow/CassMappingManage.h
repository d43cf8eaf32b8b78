#ifndef CASSMAPPINGMANAGE_H
#define CASSMAPPINGMANAGE_H

#include <QObject>

#include <cstdint>
#include <vector>

// The cassette as the start button, the one-key return and the cassette
// step page see it: the wafer kind from the cassette sensors and the slot
// map from the robot library. No state; create it where it is needed.
class CassMappingManage : public QObject
{
    Q_OBJECT

public:
    explicit CassMappingManage(QObject *parent = nullptr);
    ~CassMappingManage() override;

    // The robot library's map of the cassette at the station, one byte per
    // slot from slot 1 (1 occupied, 0 empty), and its result.
    bool MappingCass(int station, std::vector<char> &map);

    // 0 iron ring or 1 bare wafer when both sensor groups agree; 3 when they
    // do not, when a group shows neither pattern, or before the first device
    // initialisation (no motion driver, no reading).
    int GetWaferType();

    // The wafer kind one group of five sensors shows: 0 when both ring inputs
    // are on, else 1 when all three bare inputs are on, else 3. An input is
    // on only when it reads 1.
    int GetCassWaferType(uint16_t station, uint16_t ring1, uint16_t ring2, uint16_t bare1, uint16_t bare2,
                         uint16_t bare3);
};

#endif  // CASSMAPPINGMANAGE_H
