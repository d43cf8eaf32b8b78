/*
 * Brings the wafer under the laser, then marks it; only the marking command carries the recipe.
 */
#include "PtWorkManage.h"

#include "CommandSequence.h"

PtWorkManage::PtWorkManage(QObject *parent)
    : QObject(parent)
{
}

PtWorkManage::~PtWorkManage() = default;

bool PtWorkManage::PtWork(RecipeAttr recipe)
{
    CommandSequence sequence;
    sequence.Type(CMD_MOVE_TO_LASER).Append();
    sequence.Type(CMD_START_ZAZOZAREV).Recipe(recipe).Append();
    return sequence.Run();
}

bool PtWorkManage::MoveToLaser()
{
    // The target is the current axis position shifted by the vision result; a found x below 0.1
    // fails without a move.
    return CommandSequence().Type(CMD_MOVE_TO_LASER).ExecuteNow();
}

bool PtWorkManage::StartZazozarev(RecipeAttr recipe)
{
    return CommandSequence().Type(CMD_START_ZAZOZAREV).Recipe(recipe).ExecuteNow();
}
