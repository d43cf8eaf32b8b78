#include "GlobalObjCenter.h"

GlobalObjCenter *GlobalObjCenter::getInstance()
{
    // Created once even when several threads make the first call together.
    static GlobalObjCenter *const instance = new GlobalObjCenter();
    return instance;
}

// The two Qt members get no parent: they are owned by value, not by the
// object tree.
GlobalObjCenter::GlobalObjCenter(QObject *parent)
    : QObject(parent), m_gugaoCardManage(nullptr), m_databaseManage(nullptr)
{
}

GlobalObjCenter::~GlobalObjCenter() = default;
