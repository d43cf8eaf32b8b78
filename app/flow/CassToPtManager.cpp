/*
 * Moves a wafer from the cassette over the alignment station to the laser table, as a whole or in
 * single steps. CassToPT queues its commands and runs them in order up to the first failure. The
 * other methods each execute one command at once, without the run-enable check that
 * CommandSequence::Run makes.
 */
#include "CassToPtManager.h"

#include "CommandSequence.h"
#include "GlobalDefine.h"

CassToPtManager::CassToPtManager(QObject *parent)
    : QObject(parent)
{
}

CassToPtManager::~CassToPtManager() = default;

bool CassToPtManager::CassToPT(int kind, int slot)
{
    const int alignStation = AlignStationOfWaferKind(kind);
    CommandSequence sequence;
    sequence.Type(CMD_CASS_TO_JEL).Kind(kind).Station(POS_CASS_1).Slot(slot).Append();
    sequence.Type(CMD_JEL_TO_ALIGN).Kind(kind).Station(alignStation).Slot(slot).Append();
    // Only the type changes here: kind, alignment station and slot carry over from the item
    // before.
    sequence.Type(CMD_DO_ALIGN).Append();
    sequence.Type(CMD_ALIGN_TO_JEL).Kind(kind).Station(alignStation).Slot(slot).Append();
    // The table has to stand at its load position before the robot puts the wafer down.
    sequence.Type(CMD_PT_TO_LOAD_POS).Kind(kind).Append();
    sequence.Type(CMD_JEL_TO_PT).Kind(kind).Station(POS_ZAZOZAREV_PT).Slot(slot).Append();
    sequence.Type(CMD_PT_PREPARE).Append();
    return sequence.Run();
}

bool CassToPtManager::CassToJel(int kind, int station, int slot)
{
    Q_UNUSED(station);
    return CommandSequence().Type(CMD_CASS_TO_JEL).Kind(kind).Station(POS_CASS_1).Slot(slot).ExecuteNow();
}

bool CassToPtManager::PTToLoadPos(int kind)
{
    return CommandSequence().Type(CMD_PT_TO_LOAD_POS).Kind(kind).ExecuteNow();
}

bool CassToPtManager::JelToPT(int kind, int station, int slot)
{
    Q_UNUSED(station);
    return CommandSequence().Type(CMD_JEL_TO_PT).Kind(kind).Station(POS_ZAZOZAREV_PT).Slot(slot).ExecuteNow();
}

bool CassToPtManager::PTPrepare()
{
    return CommandSequence().Type(CMD_PT_PREPARE).ExecuteNow();
}
