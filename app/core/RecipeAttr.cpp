/*
 * Gives recipes value semantics, which the QObject base does not offer by itself. Construction
 * zeroes the numbers, and both the copy constructor and the assignment end in CopyFields, the one
 * list of what a copy carries. A member left out of that list would keep its default in a
 * copy-constructed recipe and its old value in an assigned one.
 */
#include "RecipeAttr.h"

RecipeAttr::RecipeAttr(QObject *parent)
    : QObject(parent),
      scanDiameter(0.0),
      workSpeed(0.0),
      emptySpeed(0.0),
      openFrontDelay(0.0),
      openBackDelay(0.0),
      closeFrontDelay(0.0),
      closeBackDelay(0.0),
      drTime(0.0),
      laserFreq(0.0),
      laserPower(0.0),
      laserRealPower(0.0),
      scanLineWidth(0.0),
      scanReserved(0.0),
      laserFocus(0.0),
      layserScanSpacing(0.0),
      forceThreshold(0.0),
      saparateTFMoveDis(0.0),
      glassThickness(0.0)
{
}

// Delegating to the default constructor builds a fresh QObject base, since Qt does not let one be
// copied, before the fields are taken over.
RecipeAttr::RecipeAttr(const RecipeAttr &other)
    : RecipeAttr(nullptr)
{
    CopyFields(other);
}

RecipeAttr &RecipeAttr::operator=(const RecipeAttr &other)
{
    if (this != &other)
        CopyFields(other);
    return *this;
}

RecipeAttr::~RecipeAttr() = default;

void RecipeAttr::CopyFields(const RecipeAttr &other)
{
    PPID = other.PPID;
    scanDiameter = other.scanDiameter;
    cameraModuleID = other.cameraModuleID;
    workSpeed = other.workSpeed;
    emptySpeed = other.emptySpeed;
    openFrontDelay = other.openFrontDelay;
    openBackDelay = other.openBackDelay;
    closeFrontDelay = other.closeFrontDelay;
    closeBackDelay = other.closeBackDelay;
    drTime = other.drTime;
    laserFreq = other.laserFreq;
    laserPower = other.laserPower;
    laserRealPower = other.laserRealPower;
    scanLineWidth = other.scanLineWidth;
    scanReserved = other.scanReserved;
    laserFocus = other.laserFocus;
    layserScanSpacing = other.layserScanSpacing;
    cassMappingBak = other.cassMappingBak;
    forceThreshold = other.forceThreshold;
    saparateTFMoveDis = other.saparateTFMoveDis;
    glassThickness = other.glassThickness;
}
