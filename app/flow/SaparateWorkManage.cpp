#include "SaparateWorkManage.h"

#include "CommandSequence.h"
#include "GlobalDefine.h"

SaparateWorkManage::SaparateWorkManage(QObject *parent)
    : QObject(parent),
      m_transformerPosList{TransformerExport::LeftTop, TransformerExport::RightTop,
                           TransformerExport::LeftBottom, TransformerExport::RightBottom},
      m_vacuumIoList{DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3,
                     DO_CORNER_VACUUM_4}
{
}

SaparateWorkManage::~SaparateWorkManage() = default;

int SaparateWorkManage::OneSaparate(int slot, int kind)
{
    // One command carries the slot through every step; the pull runs on
    // this command itself, with its own cylinder and vacuum lists.
    RunActionCommand command;
    command.m_cassSlot = slot;

    command.m_commandType = CMD_TAKE_PAPER;
    const int paper = command.ExecuteTakePaperCommand();
    if (paper != SAPARATE_DONE)
        return paper;

    command.m_commandType = CMD_MOVE_TO_SAPARATE_PT;
    if (!command.ExecuteCommand())
        return SAPARATE_STEP_FAILED;

    command.m_commandType = CMD_TOGETHER_SAPARATE;
    if (!command.ExecuteCommand()) {
        // A head that did not get back to its safe height, or still grips
        // with a cup or a cylinder, stands where the lifted table and the
        // robot's arm go: the wafer stays where it is.
        if (!command.HeadWithdrawn())
            return SAPARATE_STEP_FAILED;
        // The glass stayed on the wafer: the wafer goes back into the return
        // cassette. A wafer left on the table after that failed too must not
        // read as 0, which would count as separated.
        RunActionCommand giveBack;
        giveBack.m_commandType = CMD_FAIL_RETURN_CASS;
        giveBack.m_cassType = kind;
        return giveBack.ExecuteCommand() ? SAPARATE_NO_PAPER : SAPARATE_STEP_FAILED;
    }

    command.m_commandType = CMD_MOVE_TO_PUT_GLASS;
    if (!command.ExecuteCommand())
        return SAPARATE_STEP_FAILED;

    command.m_commandType = CMD_PUT_GLASS;
    if (!command.ExecuteCommand())
        return SAPARATE_STEP_FAILED;

    return SAPARATE_DONE;
}

bool SaparateWorkManage::TakePaper(int slot)
{
    RunActionCommand command;
    command.m_commandType = CMD_TAKE_PAPER;
    command.m_cassSlot = slot;
    return command.ExecuteTakePaperCommand() == SAPARATE_DONE;
}

bool SaparateWorkManage::MoveToSaparatePt()
{
    return CommandSequence().Type(CMD_MOVE_TO_SAPARATE_PT).ExecuteNow();
}

bool SaparateWorkManage::TogetherSaparate()
{
    return CommandSequence().Type(CMD_TOGETHER_SAPARATE).ExecuteNow();
}

bool SaparateWorkManage::MoveToPutGlass()
{
    return CommandSequence().Type(CMD_MOVE_TO_PUT_GLASS).ExecuteNow();
}

bool SaparateWorkManage::PutGlass(int slot)
{
    return CommandSequence().Type(CMD_PUT_GLASS).Slot(slot).ExecuteNow();
}

bool SaparateWorkManage::FailReturnCass(int kind)
{
    return CommandSequence().Type(CMD_FAIL_RETURN_CASS).Kind(kind).ExecuteNow();
}
