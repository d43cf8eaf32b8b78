/*
 * Answers two questions about the cassette: which slots are filled, passed straight on to the
 * robot library, and which wafer kind it holds, worked out from ten digital inputs. GetWaferType
 * hands each half of the inputs to GetCassWaferType and accepts a kind only when both halves name
 * it.
 */
#include "CassMappingManage.h"

#include "GlobalDefine.h"
#include "GlobalObjCenter.h"

#include "CMotorDriver.h"

CassMappingManage::CassMappingManage(QObject *parent) : QObject(parent) {}

CassMappingManage::~CassMappingManage() = default;

bool CassMappingManage::MappingCass(int station, std::vector<char> &map)
{
    return GlobalObjCenter::getInstance()->m_jelRobotExportManage.MappingCass(station, map);
}

int CassMappingManage::GetWaferType()
{
    const int groupA = GetCassWaferType(IO_STATION, DI_CASS_SENSOR_1, DI_CASS_SENSOR_2, DI_CASS_SENSOR_3,
                                        DI_CASS_SENSOR_4, DI_CASS_SENSOR_5);
    const int groupB = GetCassWaferType(IO_STATION, DI_CASS_SENSOR_6, DI_CASS_SENSOR_7, DI_CASS_SENSOR_8,
                                        DI_CASS_SENSOR_9, DI_CASS_SENSOR_10);
    // Groups that disagree, say ring and bare, fall through to the mismatch, as do two that each
    // show neither pattern.
    if (groupA == WAFER_KIND_RING && groupB == WAFER_KIND_RING)
        return WAFER_KIND_RING;
    if (groupA == WAFER_KIND_BARE && groupB == WAFER_KIND_BARE)
        return WAFER_KIND_BARE;
    return WAFER_KIND_MISMATCH;
}

int CassMappingManage::GetCassWaferType(uint16_t station, uint16_t ring1, uint16_t ring2, uint16_t bare1,
                                        uint16_t bare2, uint16_t bare3)
{
    CMotorDriver *driver = GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver();
    if (!driver)
        return WAFER_KIND_MISMATCH;
    const int16_t st = static_cast<int16_t>(station);
    auto on = [driver, st](uint16_t bit) { return driver->ReadDi(st, static_cast<int16_t>(bit)) == 1; };
    const bool ringA = on(ring1);
    const bool ringB = on(ring2);
    // Ring is tested first, so a group with all five inputs on counts as ring. One ring input and
    // two bare inputs on fit neither pattern and give a mismatch.
    if (ringA && ringB)
        return WAFER_KIND_RING;
    const bool bareA = on(bare1);
    const bool bareB = on(bare2);
    const bool bareC = on(bare3);
    if (bareA && bareB && bareC)
        return WAFER_KIND_BARE;
    return WAFER_KIND_MISMATCH;
}
